/*
 * Tests the processor's block-level behaviour as a host drives it. The dry path and host bypass
 * must match the input delayed by exactly the reported latency, and mono input must reach both
 * outputs. Block size must not change the result, and non-finite input must not escape. Prepare,
 * bus layouts, host tempo and time signature, the saved tempo and the reported tail must each
 * behave as the cases below require. Each test builds fresh processors, sets normalised parameter
 * values through the shared helpers, and feeds blocks either through runBlocks or by calling
 * processBlock directly on a reused buffer.
 */
#include "ProcessorTestHelpers.h"

#include "engine/SyncDivisions.h"

namespace ostrel
{

using test::runBlocks;
using test::setParameter;
using test::testSignal;

namespace
{
    // The dry path: the input of exactly the reported latency ago.
    float delayedInput (int channel, int n, int latency)
    {
        // Samples before the latency has elapsed expect silence; e.g. with a latency of 40, n = 39
        // expects 0 and n = 40 expects input sample 0.
        return n < latency ? 0.0f : testSignal (channel, n - latency);
    }

    /** Runs a sine on both inputs through the processor and returns the
        amplitude and phase (radians) of the left output at that frequency,
        measured over the last half second.
    */
    std::pair<double, double> sineResponse (KavrelAudioProcessor& processor, double rate, double frequency)
    {
        // Two seconds of signal are run so that filters and fades settle: 96000 samples at 48 kHz,
        // exactly 375 blocks of 256. Only the last half second, from sample 72000, is measured.
        const auto blockSize = 256;
        const auto total = (int) rate * 2;
        const auto from = total - (int) (rate / 2);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double sinSum = 0.0, cosSum = 0.0;

        for (int start = 0; start < total; start += blockSize)
        {
            // The input is 0.25 · sin(2π f n / rate) on both channels. n is the absolute sample
            // index, so the phase stays continuous across blocks.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, (float) (0.25 * std::sin (juce::MathConstants<double>::twoPi * frequency * (start + i) / rate)));

            // Processing happens in place, so after this call the buffer holds the output that is
            // correlated below.
            processor.processBlock (buffer, midi);

            for (int i = 0; i < blockSize; ++i)
            {
                if (start + i < from)
                    continue;

                // The output is correlated with sin and cos of the input phase. For an output
                // A·sin(w + φ), sinSum tends to A·cos φ·N/2 and cosSum to A·sin φ·N/2.
                const auto w = juce::MathConstants<double>::twoPi * frequency * (start + i) / rate;
                sinSum += buffer.getSample (0, i) * std::sin (w);
                cosSum += buffer.getSample (0, i) * std::cos (w);
            }
        }

        const auto count = (double) (total - from);
        // Hence the amplitude is 2·hypot/N and the phase is atan2(cosSum, sinSum). A pure delay of
        // d samples shows as a phase of −2π f d / rate.
        return { 2.0 * std::hypot (sinSum, cosSum) / count, std::atan2 (cosSum, sinSum) };
    }

    // One dry configuration: a trace label, the Power state, the Mix value, HQ on or off, and the
    // number of input channels (1 or 2).
    struct DryCase
    {
        const char* what;
        bool powerOn;
        float mix;
        bool highQuality;
        int inputs;
    };
}

TEST (BlockFrame, PowerOffAndMixZeroGiveTheLatencyAlignedDryInput)
{
    for (auto c : { DryCase { "power off", false, 1.0f, false, 2 }, DryCase { "mix 0", true, 0.0f, false, 2 },
                    DryCase { "power off, HQ", false, 1.0f, true, 2 }, DryCase { "mix 0, HQ", true, 0.0f, true, 2 },
                    DryCase { "power off, mono", false, 1.0f, false, 1 }, DryCase { "mix 0, HQ, mono", true, 0.0f, true, 1 } })
    {
        SCOPED_TRACE (c.what);
        KavrelAudioProcessor processor;
        // Sets the input bus to mono or stereo while the output stays stereo; the test stops if
        // the layout is refused.
        ASSERT_TRUE (test::useInputChannels (processor, c.inputs));
        processor.prepareToPlay (48000.0, 256);

        setParameter (processor, HQ, c.highQuality ? 1.0f : 0.0f);
        setParameter (processor, FBK, 0.9f);
        // Power is on and feedback is 0.9 during the warm-up, so the delay holds echoes that the
        // dry setting must then keep out of the output.
        setParameter (processor, POWER, 1.0f);

        // Run wet first so that echoes exist, then switch to dry and let the
        // 10 ms fade settle.
        runBlocks (processor, c.inputs, 24000, 256, [] (auto&, auto&, int) {});
        setParameter (processor, POWER, c.powerOn ? 1.0f : 0.0f);
        setParameter (processor, MIX, c.mix);

        const auto latency = processor.getLatencySamples();
        // Only HQ adds latency. Without it, the dry output must line up with the input sample for
        // sample.
        EXPECT_EQ (latency > 0, c.highQuality);

        float worst = 0.0f;
        runBlocks (processor, c.inputs, 48000, 256, [&] (auto&, auto& out, int start)
        {
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                const auto n = start + i;

                // The first 4800 samples (100 ms) after the switch are skipped, ten times the
                // stated fade time.
                if (n < 4800)
                    continue;

                for (int ch = 0; ch < 2; ++ch)
                {
                    // A mono input feeds both outputs, so each output channel is compared with
                    // input channel 0.
                    const auto source = c.inputs == 1 ? 0 : ch;
                    const auto expected = delayedInput (source, n, latency);
                    worst = juce::jmax (worst, std::abs (out.getSample (ch, i) - expected));
                }
            }
        });

        // The bound allows only float rounding, so any leftover echo or any sample of misalignment
        // fails.
        EXPECT_LT (worst, 1.0e-6f);
    }
}

TEST (BlockFrame, TheDryPathIsFlatAndInPhaseWithTheDirectSignal)
{
    const auto rate = 48000.0;

    for (auto highQuality : { false, true })
    {
        // 1 kHz, 12 kHz and 18 kHz check that the dry path stays flat toward the top of the 24 kHz
        // band, with and without HQ.
        for (auto frequency : { 1000.0, 12000.0, 18000.0 })
        {
            SCOPED_TRACE (juce::String (frequency) + " Hz, HQ " + (highQuality ? "on" : "off"));
            KavrelAudioProcessor processor;
            processor.prepareToPlay (rate, 256);
            setParameter (processor, HQ, highQuality ? 1.0f : 0.0f);
            setParameter (processor, POWER, 0.0f);

            const auto [gain, dryPhase] = sineResponse (processor, rate, frequency);
            // The gain in dB, relative to the 0.25 input, must be within 0.01 dB of unity.
            EXPECT_NEAR (20.0 * std::log10 (gain / 0.25), 0.0, 0.01) << "dB";

            // The latency the host compensates is the dry path's delay.
            const auto latencyPhase = -juce::MathConstants<double>::twoPi * frequency * processor.getLatencySamples() / rate;
            // std::remainder wraps the phase difference into [−π, π], so a delay of exactly the
            // reported latency leaves zero. E.g. a latency of 48 samples at 1 kHz and 48 kHz
            // expects −2π rad, which wraps to 0.
            EXPECT_NEAR (std::remainder (dryPhase - latencyPhase, juce::MathConstants<double>::twoPi), 0.0, 1.0e-3);
        }
    }

    // With the echo's return down, the wet side carries only the direct
    // signal, through the oversampler: it must line up with the dry side, or
    // middle Mix values would comb-filter the input.
    for (auto highQuality : { false, true })
    {
        SCOPED_TRACE (highQuality ? "HQ on" : "HQ off");
        double phases[2] {};

        for (auto mix : { 0.0f, 1.0f })
        {
            KavrelAudioProcessor processor;
            processor.prepareToPlay (rate, 256);
            setParameter (processor, HQ, highQuality ? 1.0f : 0.0f);
            // A Return of 0 removes the echo from the wet side, leaving only the direct signal
            // there.
            setParameter (processor, RLEV, 0.0f);
            setParameter (processor, MIX, mix);
            // Mix 0 (all dry) stores its phase in phases[0] and Mix 1 (all wet) in phases[1].
            phases[mix > 0.5f ? 1 : 0] = sineResponse (processor, rate, 1000.0).second;
        }

        // One sample at 1 kHz is 7.5 degrees; the input high-pass of the
        // direct path leads by under one.
        const auto degreesApart = std::remainder (phases[1] - phases[0], juce::MathConstants<double>::twoPi) * 180.0 / juce::MathConstants<double>::pi;
        // A two-degree tolerance accepts the high-pass lead but fails even a one-sample offset of
        // 7.5 degrees.
        EXPECT_NEAR (degreesApart, 0.0, 2.0);
    }
}

TEST (BlockFrame, MonoInputGivesIdenticalOutputChannels)
{
    // Both a fully wet and a partly dry mix are checked, with feedback 0.8 so that echoes are
    // present.
    for (auto mix : { 1.0f, 0.4f })
    {
        KavrelAudioProcessor processor;
        ASSERT_TRUE (test::useInputChannels (processor, 1));
        processor.prepareToPlay (44100.0, 128);
        setParameter (processor, MIX, mix);
        setParameter (processor, FBK, 0.8f);

        runBlocks (processor, 1, 20000, 128, [] (auto&, auto& out, int)
        {
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (0, i), out.getSample (1, i));
        });
    }
}

TEST (BlockFrame, HostBypassPassesTheInputAtTheReportedLatency)
{
    // One bypass case: a trace label, the number of input channels, and whether HQ is on.
    struct Case { const char* what; int inputs; bool highQuality; };

    for (auto c : { Case { "stereo", 2, false }, Case { "mono", 1, false }, Case { "stereo, HQ", 2, true }, Case { "mono, HQ", 1, true } })
    {
        SCOPED_TRACE (c.what);
        KavrelAudioProcessor processor;
        ASSERT_TRUE (test::useInputChannels (processor, c.inputs));
        processor.prepareToPlay (48000.0, 64);
        setParameter (processor, HQ, c.highQuality ? 1.0f : 0.0f);
        setParameter (processor, POWER, 0.0f);

        // Run, then bypass: the bypassed output continues the dry output
        // sample for sample, delayed as the host was told.
        runBlocks (processor, c.inputs, 6400, 64, [] (auto&, auto&, int) {});
        // The latency is read after the warm-up, once the HQ setting has taken effect.
        const auto latency = processor.getLatencySamples();
        EXPECT_EQ (latency > 0, c.highQuality);

        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        // Ten bypassed blocks continue the absolute sample count from 6400, so the expected values
        // follow on from the dry run.
        for (int start = 6400; start < 6400 + 640; start += 64)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                    buffer.setSample (ch, i, ch < c.inputs ? testSignal (ch, start + i) : 0.0f);

            processor.processBlockBypassed (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                    ASSERT_NEAR (buffer.getSample (ch, i), delayedInput (c.inputs == 1 ? 0 : ch, start + i, latency), 1.0e-6f)
                        << "channel " << ch << ", sample " << start + i;
        }
    }
}

TEST (BlockFrame, HqToggleReportsTheNewLatencyInTheSameBlock)
{
    KavrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // The latency starts at zero, with HQ at its default of off.
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getLatencySamples(), 0);

    setParameter (processor, HQ, 1.0f);
    buffer.clear();
    // The HQ switch takes effect within this block, and the reported latency changes before
    // processBlock returns.
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (processor.getSignalChain().isHighQualityActive());
    EXPECT_GT (processor.getLatencySamples(), 0);

    setParameter (processor, HQ, 0.0f);
    processor.processBlock (buffer, midi);
    // Switching back reports zero latency again on the very next block.
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

TEST (BlockFrame, OversizedBlocksMatchAnnouncedSizeBlocks)
{
    // A host that sends more than it announced gets the same result as one
    // that keeps its word.
    auto render = [] (int blockSize)
    {
        KavrelAudioProcessor processor;
        // A fixed seed makes any random part of the processing repeat, so the two renders can be
        // compared exactly.
        processor.setRandomSeed (42);
        processor.prepareToPlay (44100.0, 64);
        setParameter (processor, MIX, 0.6f);
        // HQ on and a partial mix run both the oversampled wet path and the dry path.
        setParameter (processor, HQ, 1.0f);
        std::vector<float> result;
        runBlocks (processor, 2, 8192, blockSize, [&] (auto&, auto& out, int)
        {
            for (int i = 0; i < out.getNumSamples(); ++i)
                result.push_back (out.getSample (0, i) + 3.0f * out.getSample (1, i));
        });
        return result;
    };

    const auto announced = render (64);
    // The 1000-sample blocks are far beyond the 64 announced to prepareToPlay.
    const auto oversized = render (1000);
    ASSERT_EQ (announced.size(), oversized.size());

    for (size_t i = 0; i < announced.size(); ++i)
        ASSERT_EQ (announced[i], oversized[i]) << "sample " << i;
}

TEST (BlockFrame, NonFiniteInputIsSilenceAndTheOutputStaysFinite)
{
    KavrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    // Full feedback keeps anything that got into the loop circulating, so a non-finite value would
    // show up in later blocks.
    setParameter (processor, FBK, 1.0f);
    setParameter (processor, MIX, 0.5f);

    juce::MidiBuffer midi;
    const float poison[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity() };

    for (int block = 0; block < 400; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 256);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (c, i, block < 10 && i % 17 == 0 ? poison[(i / 17) % 3] : testSignal (c, block * 256 + i));

        processor.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << "block " << block;
    }
}

TEST (BlockFrame, PrepareKeepsOrResetsParametersAsHostsExpect)
{
    {
        SCOPED_TRACE ("values set by the host before the first prepare stay");
        KavrelAudioProcessor processor;
        // Values set before any prepare must not be reset by it.
        setParameter (processor, DELTIME, 0.9f);
        setParameter (processor, FBK, 0.9f);
        processor.prepareToPlay (44100.0, 512);
        EXPECT_FLOAT_EQ (processor.getParameterHandle (DELTIME).getValue(), 0.9f);
        EXPECT_FLOAT_EQ (processor.getParameterHandle (FBK).getValue(), 0.9f);
    }
    {
        SCOPED_TRACE ("a state restored before the first prepare survives it");
        KavrelAudioProcessor source;
        setParameter (source, DELTIME, 0.9f);
        juce::MemoryBlock state;
        source.getStateInformation (state);

        KavrelAudioProcessor processor;
        // The state comes from a separate instance, and its values must survive the first prepare
        // of the restored one.
        processor.setStateInformation (state.getData(), (int) state.getSize());
        processor.prepareToPlay (44100.0, 512);
        EXPECT_FLOAT_EQ (processor.getParameterHandle (DELTIME).getValue(), 0.9f);
    }
    {
        SCOPED_TRACE ("later prepares, at the same or a new rate, keep every value");
        KavrelAudioProcessor processor;
        processor.prepareToPlay (44100.0, 512);
        setParameter (processor, TONE, 0.2f);
        setParameter (processor, HQ, 1.0f);
        processor.prepareToPlay (44100.0, 256);
        EXPECT_FLOAT_EQ (processor.getParameterHandle (TONE).getValue(), 0.2f);
        // A new sample rate and a new block size are both checked, and both must keep every
        // parameter.
        processor.prepareToPlay (96000.0, 256);
        EXPECT_FLOAT_EQ (processor.getParameterHandle (TONE).getValue(), 0.2f);
        EXPECT_FLOAT_EQ (processor.getParameterHandle (HQ).getValue(), 1.0f);
    }
}

TEST (BlockFrame, BusLayoutsAcceptedAndRefused)
{
    using Set = juce::AudioChannelSet;

    struct Case { Set in; Set out; bool accepted; };

    KavrelAudioProcessor processor;

    // Only a mono or stereo input into a stereo output is accepted. Mono outputs, surround or LCR
    // layouts and a disabled input are refused.
    for (auto c : { Case { Set::stereo(), Set::stereo(), true }, Case { Set::mono(), Set::stereo(), true },
                    Case { Set::stereo(), Set::mono(), false }, Case { Set::mono(), Set::mono(), false },
                    Case { Set::create5point1(), Set::stereo(), false }, Case { Set::stereo(), Set::createLCR(), false },
                    Case { Set::disabled(), Set::stereo(), false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }

    // A second stereo input bus is refused even when the main buses are stereo.
    juce::AudioProcessor::BusesLayout sidechain;
    sidechain.inputBuses.add (Set::stereo());
    sidechain.inputBuses.add (Set::stereo());
    sidechain.outputBuses.add (Set::stereo());
    EXPECT_FALSE (processor.checkBusesLayoutSupported (sidechain));
}

namespace
{
    // A play head that reports only a settable tempo and time signature. JUCE's TimeSignature
    // defaults to 4/4.
    struct FixedPlayHead : juce::AudioPlayHead
    {
        // Other position fields stay unset in the returned info.
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setTimeSignature (signature);
            return info;
        }

        double bpm = 120.0;
        juce::AudioPlayHead::TimeSignature signature;
    };
}

TEST (BlockFrame, HostTempoIsTruncatedToWholeBeatsPerMinute)
{
    FixedPlayHead playHead;
    KavrelAudioProcessor processor;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    struct Case { double bpm; int expected; };

    // The cases run in order on one processor. 120.9 truncates to 120 and 87.2 to 87, while 0.5
    // leaves the previous 87 in place, so a tempo below 1 bpm is ignored rather than truncated to
    // 0.
    for (auto c : { Case { 120.9, 120 }, Case { 87.2, 87 }, Case { 0.5, 87 }, Case { 240.0, 240 } })
    {
        playHead.bpm = c.bpm;
        // Clearing the flag shows that the tempo is taken from the play head on every block, not
        // only after a parameter change.
        processor.parametersChanged.store (false);
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.getTempo(), c.expected) << c.bpm;
    }

    processor.setPlayHead (nullptr);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getTempo(), 120) << "no play head means 120 bpm";
}

/** A project saved while a long synced echo played at a slow tempo opens
    with the buckets that echo needs: the tempo it last played at comes back
    with it, the prepare sizes the buckets for it, and the first block plays
    the whole echo rather than one held short while the buckets grow. A
    stored tempo a host cannot have played at is ignored.
*/
TEST (BlockFrame, AReopenedProjectPlaysItsSyncedEchoAtTheTempoItWasSavedAt)
{
    FixedPlayHead playHead;
    playHead.bpm = 40.0;
    // A normalised DELTIME value for the "1/2" division: the division index less 10, offset by 0.5
    // to sit inside its slot, over 16.
    const auto halfNote = ((float) (SyncDivisions::findByName ("1/2") - 10) + 0.5f) / 16.0f;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::MemoryBlock project;

    {
        KavrelAudioProcessor saved;
        saved.setPlayHead (&playHead);
        saved.prepareToPlay (48000.0, 512);
        setParameter (saved, SYNC, 1.0f);
        setParameter (saved, DELTIME, halfNote);
        setParameter (saved, TIMESW, 0.0f);
        buffer.clear();
        saved.processBlock (buffer, midi);
        // The tempo used is the play head's 40 bpm, which the saved state then carries.
        ASSERT_EQ (saved.getTempo(), 40);
        saved.getStateInformation (project);
    }

    KavrelAudioProcessor reopened;
    reopened.setStateInformation (project.getData(), (int) project.getSize());
    // The saved tempo is back as soon as the state is restored, before any prepare or play head.
    EXPECT_EQ (reopened.getTempo(), 40);
    reopened.setPlayHead (&playHead);
    reopened.prepareToPlay (48000.0, 512);
    buffer.clear();
    reopened.processBlock (buffer, midi);

    const auto expectedMs = reopened.getEchoTimeMs (halfNote);
    // The echo the engine plays in its very first block must already match the full synced time
    // within 0.1%.
    EXPECT_NEAR (reopened.getSignalChain().getEngine().getDelayReadoutMs(), expectedMs, 1.0e-3f * expectedMs);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (project.getData(), (int) project.getSize());
    ASSERT_NE (xml, nullptr);

    // Each stored tempo is zero, negative, too high, beyond int range, written with an exponent,
    // or not a number. Every one falls back to the 120 bpm default.
    for (const auto* stored : { "0", "-40", "1000", "99999999999", "1e9", "fast" })
    {
        xml->setAttribute ("tempo", stored);
        juce::MemoryBlock damaged;
        juce::AudioProcessor::copyXmlToBinary (*xml, damaged);
        KavrelAudioProcessor other;
        other.setStateInformation (damaged.getData(), (int) damaged.getSize());
        EXPECT_EQ (other.getTempo(), 120) << stored;
    }
}

TEST (BlockFrame, ATimeSignatureChangeReachesTheSyncedModulation)
{
    FixedPlayHead playHead;
    KavrelAudioProcessor processor;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, 64);
    setParameter (processor, SYNC, 1.0f);
    setParameter (processor, MRATE, 16.5f / 26.0f);     // "1/4": one cycle per beat of 4/4
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    struct Case { int numerator, denominator; double hz; };

    // The expected rates are the 4/4 rate of 2 Hz scaled by numerator over denominator, so 3/4 and
    // 6/8 both give 1.5 Hz. The final 4/4 case checks that the rate comes back.
    for (auto c : { Case { 4, 4, 2.0 }, Case { 3, 4, 1.5 }, Case { 6, 8, 1.5 }, Case { 4, 4, 2.0 } })
    {
        playHead.signature = { c.numerator, c.denominator };
        buffer.clear();
        processor.processBlock (buffer, midi);
        EXPECT_NEAR (processor.getSignalChain().getEngine().getLfoFrequencyHz(), c.hz, 1.0e-4)
            << c.numerator << "/" << c.denominator;
    }
}

TEST (BlockFrame, TheReportedTailCoversTheEchoesAndNoMore)
{
    // Mode 0 is Echo and 1 is Reverb. Position is the time switch from 0 to 3. Regen and trim are
    // the normalised FBK and FGC. Sustains marks a setting whose echoes never die away.
    struct Case { const char* name; float mode; float position; float regen; float trim; bool sustains; };

    for (auto c : { Case { "defaults: Reverb, Regen 5",         1.0f, 0.0f, 0.5f, 0.5f, false },
                    Case { "Echo, ten chips, Regen 10",         0.0f, 3.0f, 1.0f, 0.5f, false },
                    Case { "Echo, two chips, Regen 3",          0.0f, 0.0f, 0.3f, 0.5f, false },
                    Case { "Reverb, position 2, trimmer 200 %", 1.0f, 2.0f, 0.3f, 1.0f, false },
                    Case { "no regeneration",                   0.0f, 1.0f, 0.0f, 0.5f, false },
                    Case { "trimmer 200 %, Regen 7: sustains",  0.0f, 1.0f, 0.7f, 1.0f, true } })
    {
        SCOPED_TRACE (c.name);
        KavrelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 480);
        setParameter (processor, FXMODE, c.mode);
        setParameter (processor, TIMESW, c.position / 3.0f);
        setParameter (processor, FBK, c.regen);
        setParameter (processor, FGC, c.trim);

        const auto reported = processor.getTailLengthSeconds();

        if (c.sustains)
        {
            // A sustaining setting must report an infinite tail instead of a finite one.
            EXPECT_TRUE (std::isinf (reported));
            continue;
        }

        ASSERT_TRUE (std::isfinite (reported));

        // A 50 ms noise burst, then silence: the last 10 ms block above
        // -60 dB of the loudest one ends the audible tail.
        juce::Random random (9);
        juce::AudioBuffer<float> buffer (2, 480);
        juce::MidiBuffer midi;
        auto peak = 0.0f;
        auto lastAudibleBlock = 0;
        // Blocks are 480 samples, i.e. 10 ms at 48 kHz. The five burst blocks are 50 ms, and the
        // cap of 6000 blocks is one minute.
        const auto burstBlocks = 5, maximumBlocks = 100 * 60;

        // The loop also stops 300 blocks (3 s) after the last audible block, so the tail only
        // counts as over after three seconds of quiet.
        for (int block = 0; block < maximumBlocks && block < lastAudibleBlock + 300; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 480; ++i)
                    buffer.setSample (ch, i, block < burstBlocks ? 0.5f * (2.0f * random.nextFloat() - 1.0f) : 0.0f);

            processor.processBlock (buffer, midi);
            const auto level = buffer.getMagnitude (0, 480);
            peak = juce::jmax (peak, level);

            // 0.001 of the peak block magnitude is −60 dB.
            if (level > 0.001f * peak)
                lastAudibleBlock = block;
        }

        // The tail length counts from the end of the burst; e.g. a last audible block of 205 gives
        // (205 − 5) × 0.01 = 2.0 s.
        const auto measured = (lastAudibleBlock - burstBlocks) * 0.01;
        EXPECT_GE (reported, measured);
        // The reported tail may exceed the measured one, but by no more than four times plus one
        // second. For 2.0 s measured, anything from 2.0 to 9.0 s passes.
        EXPECT_LE (reported, 4.0 * measured + 1.0) << "measured " << measured << " s";
    }
}

} // namespace ostrel
