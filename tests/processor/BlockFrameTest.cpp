#include "ProcessorTestHelpers.h"

namespace ostrel
{

using test::runBlocks;
using test::setParameter;
using test::testSignal;

namespace
{
    // The dry path while HQ is on: the input of latency + 1 samples ago,
    // linearly interpolated.
    float delayedInput (int channel, int n, float latency)
    {
        const auto position = (double) n - (double) latency - 1.0;
        const auto whole = (int) std::floor (position);
        const auto fraction = (float) (position - (double) whole);
        const auto at = [channel] (int k) { return k < 0 ? 0.0f : testSignal (channel, k); };
        return (1.0f - fraction) * at (whole) + fraction * at (whole + 1);
    }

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
        ASSERT_TRUE (test::useInputChannels (processor, c.inputs));
        processor.prepareToPlay (48000.0, 256);

        setParameter (processor, HQ, c.highQuality ? 1.0f : 0.0f);
        setParameter (processor, FBK, 0.9f);
        setParameter (processor, POWER, 1.0f);

        // Run wet first so that echoes exist, then switch to dry and let the
        // 10 ms fade settle.
        runBlocks (processor, c.inputs, 24000, 256, [] (auto&, auto&, int) {});
        setParameter (processor, POWER, c.powerOn ? 1.0f : 0.0f);
        setParameter (processor, MIX, c.mix);

        const auto latency = c.highQuality ? processor.getSignalChain().getOversamplerLatency() : 0.0f;
        EXPECT_EQ (processor.getLatencySamples(), c.highQuality ? (int) std::nearbyint (latency) : 0);

        float worst = 0.0f;
        runBlocks (processor, c.inputs, 48000, 256, [&] (auto&, auto& out, int start)
        {
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                const auto n = start + i;

                if (n < 4800)
                    continue;

                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto source = c.inputs == 1 ? 0 : ch;
                    const auto expected = c.highQuality ? delayedInput (source, n, latency) : testSignal (source, n);
                    worst = juce::jmax (worst, std::abs (out.getSample (ch, i) - expected));
                }
            }
        });

        EXPECT_LT (worst, 1.0e-5f);
    }
}

TEST (BlockFrame, MonoInputGivesIdenticalOutputChannels)
{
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

TEST (BlockFrame, HostBypassPassesTheInput)
{
    KavrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (c, i, testSignal (c, i));

    processor.processBlockBypassed (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (buffer.getSample (c, i), testSignal (c, i));
}

TEST (BlockFrame, HqToggleReportsTheNewLatencyInTheSameBlock)
{
    KavrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getLatencySamples(), 0);

    setParameter (processor, HQ, 1.0f);
    buffer.clear();
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (processor.getSignalChain().isHighQualityActive());
    EXPECT_GT (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getLatencySamples(), (int) std::nearbyint (processor.getSignalChain().getOversamplerLatency()));

    setParameter (processor, HQ, 0.0f);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

TEST (BlockFrame, OversizedBlocksMatchAnnouncedSizeBlocks)
{
    // A host that sends more than it announced gets the same result as one
    // that keeps its word.
    auto render = [] (int blockSize)
    {
        KavrelAudioProcessor processor;
        processor.setRandomSeed (42);
        processor.prepareToPlay (44100.0, 64);
        setParameter (processor, MIX, 0.6f);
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
    const auto oversized = render (1000);
    ASSERT_EQ (announced.size(), oversized.size());

    for (size_t i = 0; i < announced.size(); ++i)
        ASSERT_EQ (announced[i], oversized[i]) << "sample " << i;
}

TEST (BlockFrame, NonFiniteInputIsSilenceAndTheOutputStaysFinite)
{
    KavrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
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

    juce::AudioProcessor::BusesLayout sidechain;
    sidechain.inputBuses.add (Set::stereo());
    sidechain.inputBuses.add (Set::stereo());
    sidechain.outputBuses.add (Set::stereo());
    EXPECT_FALSE (processor.checkBusesLayoutSupported (sidechain));
}

TEST (BlockFrame, HostTempoIsTruncatedToWholeBeatsPerMinute)
{
    struct FixedPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            return info;
        }

        double bpm = 120.0;
    };

    FixedPlayHead playHead;
    KavrelAudioProcessor processor;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    struct Case { double bpm; int expected; };

    for (auto c : { Case { 120.9, 120 }, Case { 87.2, 87 }, Case { 0.5, 87 }, Case { 240.0, 240 } })
    {
        playHead.bpm = c.bpm;
        processor.parametersChanged.store (false);
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.getTempo(), c.expected) << c.bpm;
    }

    processor.setPlayHead (nullptr);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getTempo(), 120) << "no play head means 120 bpm";
}

} // namespace ostrel
