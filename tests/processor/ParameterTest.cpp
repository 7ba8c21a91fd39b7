/*
 * Tests the nineteen host-facing parameters: their order, IDs, names, defaults and step counts. It
 * checks the text each shows for a value and the value read back from typed text, including
 * clamping and number texts no float can hold. It also covers how writes are clamped and raise the
 * processor's change flag, and how delay and rate texts follow sync, mode, time switch and the
 * running engine. Parameters are reached either through getParameters, as a host sees them, or by
 * index through getParameterHandle, with values set as normalised 0–1 through setParameter.
 */
#include "ProcessorTestHelpers.h"

#include "parameters/ParameterTable.h"

namespace ostrel
{

using test::setParameter;

TEST (Parameters, HostSeesNineteenParametersInOrderWithDefaultsAndSteps)
{
    // One expected parameter: its ID, full name, normalised default, step count, and whether it
    // reports itself as discrete.
    struct Row { const char* id; const char* name; float normalisedDefault; int steps; bool discrete; };

    // Continuous parameters report JUCE's default step count rather than one of their own.
    const auto continuous = juce::AudioProcessor::getDefaultNumParameterSteps();
    const Row expected[] {
        { "HQ", "HQ", 0.0f, 2, true },                { "POWER", "Power", 1.0f, 2, true },
        { "FXMODE", "FX Mode", 1.0f, 2, true },       { "TIMESW", "Time Switch", 0.0f, 4, true },
        { "DELTIME", "Delay", 0.5f, continuous, false }, { "FBK", "Regen", 0.5f, continuous, false },
        { "TONE", "Tone", 0.5f, continuous, false },  { "MRATE", "Mod Sweep Freq", 0.0f, continuous, false },
        { "MDEPTH", "Mod Depth", 0.0f, continuous, false }, { "RLEV", "Return", 0.5f, continuous, false },
        { "DLEV", "Volume", 0.5f, continuous, false }, { "SYNC", "Sync", 0.0f, 2, true },
        { "MIXMODE", "MIX MODE", 0.0f, 2, true },     { "IGAIN", "Input Gain", 0.5f, continuous, false },
        { "OGAIN", "Output Gain", 0.5f, continuous, false }, { "MIX", "Mix", 1.0f, continuous, false },
        { "DUCK", "Ducking", 0.0f, continuous, false }, { "FGC", "Fbk Trimmer", 0.5f, continuous, false },
        { "DEXT", "Clk Trimmer", 0.9f / 9.9f, continuous, false },
    };

    KavrelAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // The loop below indexes expected[] by position, so both the count and the order must match.
    ASSERT_EQ (parameters.size(), 19);

    int randomisable = 0;

    for (int i = 0; i < 19; ++i)
    {
        const auto& row = expected[i];
        auto* parameter = dynamic_cast<QX_NewFloatParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), row.id);
        // Asking for only 3 characters must still give the full name.
        EXPECT_EQ (parameter->getName (3), row.name) << "the full name, whatever length is asked";
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_NEAR (parameter->getDefaultValue(), row.normalisedDefault, 1e-6f) << row.id;
        EXPECT_NEAR (parameter->getValue(), row.normalisedDefault, 1e-6f) << row.id;
        EXPECT_EQ (parameter->getNumSteps(), row.steps) << row.id;
        EXPECT_EQ (parameter->isDiscrete(), row.discrete) << row.id;
        EXPECT_TRUE (parameter->isAutomatable());
        // SYNC is the only meta parameter; the tests below show it changing other parameters'
        // texts.
        EXPECT_EQ (parameter->isMetaParameter(), i == SYNC) << row.id;
        // Each randomisable flag must agree with the parameter table, and 11 of the 19 parameters
        // are randomisable.
        EXPECT_EQ (parameter->isRandomisable.load(), ParameterTable::at ((ParameterIndex) i).randomisable);
        randomisable += parameter->isRandomisable.load() ? 1 : 0;
    }

    EXPECT_EQ (randomisable, 11);
}

TEST (Parameters, ValueTexts)
{
    KavrelAudioProcessor processor;

    struct Case { ParameterIndex index; float value; const char* text; };

    // POWER's text switches strictly above 0.5, so 0.5 reads Off and 0.5001 reads On. The gains
    // span ±24 dB, so 0 and 1 give the two ends.
    for (auto c : { Case { POWER, 0.5f, "Off" }, Case { POWER, 0.5001f, "On" }, Case { HQ, 1.0f, "On" },
                    Case { SYNC, 0.0f, "Off" }, Case { FXMODE, 1.0f, "Reverb" }, Case { FXMODE, 0.2f, "Echo" },
                    Case { MIXMODE, 0.7f, "Dry/Wet" }, Case { MIXMODE, 0.0f, "Original" },
                    Case { IGAIN, 0.0f, "-24.0 dB" }, Case { OGAIN, 1.0f, "24.0 dB" },
                    Case { TONE, 0.5f, "0.0 " }, Case { MIX, 1.0f, "100.0 %" }, Case { DEXT, 0.0f, "0.1 x" },
                    Case { FBK, 0.25f, "2.5 " }, Case { MRATE, 0.0f, "1.0 " } })
        EXPECT_EQ (processor.getParameterHandle (c.index).getText (c.value, 100), c.text) << c.index << " at " << c.value;
}

TEST (Parameters, TextsDescribeTheValueAskedAbout)
{
    KavrelAudioProcessor processor;
    auto& timeSwitch = processor.getParameterHandle (TIMESW);
    auto& trim = processor.getParameterHandle (FGC);
    auto& rate = processor.getParameterHandle (MRATE);

    // Whatever the current values, a host labelling an automation lane gets
    // the text of the value it asks about.
    setParameter (processor, FGC, 1.0f);
    setParameter (processor, TIMESW, 2.0f / 3.0f);
    // Trim is set to 1 and the time switch to 2/3, yet the texts follow the value asked about: 0,
    // 0.5 and 1 map to 50%, 100% and 200%.
    EXPECT_EQ (trim.getText (0.0f, 100), "50%");
    EXPECT_EQ (trim.getText (0.5f, 100), "100%");
    EXPECT_EQ (trim.getText (1.0f, 100), "200%");

    struct Case { float position; bool synced; const char* text; };

    for (auto c : { Case { 0.0f, false, "50 ms" }, Case { 1.0f, false, "100 ms" }, Case { 2.0f, false, "200 ms" },
                    Case { 3.0f, false, "400 ms" }, Case { 0.0f, true, "0.5x" }, Case { 3.0f, true, "4x" } })
    {
        setParameter (processor, SYNC, c.synced ? 1.0f : 0.0f);
        // Positions 0–3 are normalised by dividing by 3. Free, they read 50, 100, 200 and 400 ms;
        // synced, they read 0.5x up to 4x.
        EXPECT_EQ (timeSwitch.getText (c.position / 3.0f, 100), c.text);
    }

    setParameter (processor, SYNC, 1.0f);
    setParameter (processor, MRATE, 0.0f);
    // Synced, MRATE shows note divisions: 0.5 reads 1/1t and 1 reads 1/32t, even though its
    // current value is 0.
    EXPECT_EQ (rate.getText (0.5f, 100), "1/1t");
    EXPECT_EQ (rate.getText (1.0f, 100), "1/32t");

    // Synced at 120 bpm, Echo, position 0 (half a division): "1/1" comes
    // back after a half note, "1/4" after an eighth.
    setParameter (processor, FXMODE, 0.0f);
    setParameter (processor, TIMESW, 0.0f);
    auto& delay = processor.getParameterHandle (DELTIME);
    EXPECT_EQ (delay.getText (0.0f, 100), "~1/2");
    EXPECT_EQ (delay.getText (6.5f / 16.0f, 100), "~1/8");
}

TEST (Parameters, EveryTextReadsBackToItsValue)
{
    // Settings that change the texts: free and synced, Echo and Reverb,
    // every time-switch position, a slow clock.
    struct Context { bool synced; bool reverb; float position; float clockTrimmer; };

    // Between them, the four contexts cover free and synced, Echo and Reverb, and all four
    // time-switch positions. TIMESW values 0, 1/3, 1 and 2/3 are positions 0, 1, 3 and 2, and the
    // clock trimmer takes 0, 0.5 and 1.
    for (auto context : { Context { false, false, 0.0f, 0.0f }, Context { true, false, 1.0f / 3.0f, 0.0f },
                          Context { false, true, 1.0f, 0.5f }, Context { true, true, 2.0f / 3.0f, 1.0f } })
    {
        KavrelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        setParameter (processor, SYNC, context.synced ? 1.0f : 0.0f);
        setParameter (processor, FXMODE, context.reverb ? 1.0f : 0.0f);
        setParameter (processor, TIMESW, context.position);
        setParameter (processor, DEXT, context.clockTrimmer);

        for (int i = 0; i < numParameters; ++i)
        {
            // The context's own parameters stay where they are; their texts are
            // still asked about at every value.
            const auto& parameter = processor.getParameterHandle ((ParameterIndex) i);

            // 201 steps from 0 to 1, in increments of 0.005.
            for (int step = 0; step <= 200; ++step)
            {
                const auto v = (float) step / 200.0f;
                const auto text = parameter.getText (v, 100);
                const auto readBack = parameter.getValueForText (text);

                // The read-back value need not equal v, only show the same text, so a text that
                // covers a range of values still passes.
                ASSERT_EQ (parameter.getText (readBack, 100), text)
                    << parameter.getName (100) << " at " << v << " reads \"" << text << "\" back as " << readBack
                    << (context.synced ? ", synced" : ", free") << (context.reverb ? ", Reverb" : ", Echo");

                if (parameter.isDiscrete() && parameter.getNumSteps() == 2)
                {
                    // Two-step switches must read back exactly 0 or 1, with the split strictly
                    // above 0.5.
                    EXPECT_EQ (readBack, v > 0.5f ? 1.0f : 0.0f) << parameter.getName (100) << " " << text;
                }
            }
        }
    }
}

TEST (Parameters, TextToValueReadsTheLeadingNumberAndClamps)
{
    KavrelAudioProcessor processor;

    struct Case { ParameterIndex index; const char* text; float expected; };

    // IGAIN maps −24 to +24 dB linearly, so 12 dB gives (12 + 24) / 48 = 0.75, and 40 and −100
    // clamp to the ends. An empty TONE text gives 0.5 and a DEXT text with no number gives 0. FGC
    // below 50% clamps to 0, and TIMESW accepts either a position number or its ms text.
    for (auto c : { Case { IGAIN, "12 dB", 0.75f }, Case { IGAIN, "40", 1.0f }, Case { IGAIN, "-100", 0.0f },
                    Case { POWER, "On", 1.0f }, Case { POWER, "Off", 0.0f }, Case { FXMODE, "Reverb", 1.0f },
                    Case { MIXMODE, "Dry/Wet", 1.0f }, Case { MIXMODE, "Original", 0.0f }, Case { SYNC, "1", 1.0f },
                    Case { TONE, "", 0.5f }, Case { TIMESW, "2", 2.0f / 3.0f }, Case { TIMESW, "200 ms", 2.0f / 3.0f },
                    Case { FGC, "100%", 0.5f }, Case { FGC, "200%", 1.0f }, Case { FGC, "20%", 0.0f },
                    Case { DEXT, "abc", 0.0f }, Case { MIX, "50.5 %", 0.505f } })
        EXPECT_NEAR (processor.getParameterHandle (c.index).getValueForText (c.text), c.expected, 1e-6f) << c.text;
}

TEST (Parameters, HostileNumberTextsReadLikeTheirHarmlessTwins)
{
    // Typed or host texts no float holds, or no double: each reads as the
    // harmless text beside it (past the range end is the range end, no
    // number at all is 0), for every parameter, free and synced.
    const auto nines = juce::String::repeatedString ("9", 5000);
    // Each hostile text is paired with a twin whose reading it must match exactly.
    const struct { juce::String hostile, twin; } cases[] {
        { "1e39", "1e30" },             { "-1e39", "-1e30" },
        { "3.4028236e38", "1e30" },     { "1e308", "1e30" },       { "-1e308", "-1e30" },
        { "1e39 ms", "1e30 ms" },       { "1e39%", "1e30%" },      { "~1e39", "~1e30" },
        { "1e400", "0" },               { "-1e400", "0" },         { "1e-400", "0" },
        { nines, "0" },                 { "-" + nines, "0" },      { nines + "e" + nines, "0" },
        { "nan", "0" },                 { "inf", "0" },            { "-inf", "0" },
    };

    for (const auto synced : { false, true })
    {
        KavrelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        setParameter (processor, SYNC, synced ? 1.0f : 0.0f);

        for (int i = 0; i < numParameters; ++i)
        {
            const auto& parameter = processor.getParameterHandle ((ParameterIndex) i);

            for (const auto& c : cases)
            {
                // The trace keeps only the first 20 characters, so the 5000-digit texts stay
                // readable.
                SCOPED_TRACE (parameter.getName (100) + (synced ? " synced, " : " free, ") + c.hostile.substring (0, 20));
                const auto value = parameter.getValueForText (c.hostile);
                // Whatever the text, the value must stay within 0 to 1.
                EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << value;
                EXPECT_EQ (value, parameter.getValueForText (c.twin)) << c.twin;
            }
        }
    }
}

TEST (Parameters, WritesRaiseTheChangeFlagAndStayInRange)
{
    KavrelAudioProcessor processor;
    auto& delay = processor.getParameterHandle (DELTIME);

    // The flag is cleared first, so only this write can have raised it.
    processor.parametersChanged.store (false);
    delay.setValue (0.25f);
    EXPECT_TRUE (processor.parametersChanged.load());
    EXPECT_FLOAT_EQ (delay.getValue(), 0.25f);

    // Out-of-range writes clamp, so 7 gives 1 and −3 gives 0.
    delay.setValue (7.0f);
    EXPECT_FLOAT_EQ (delay.getValue(), 1.0f);
    delay.setValue (-3.0f);
    EXPECT_FLOAT_EQ (delay.getValue(), 0.0f);
    delay.setValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (delay.getValue(), 0.0f) << "NaN keeps the previous value";
}

} // namespace ostrel

namespace ostrel
{

TEST (Parameters, DelayAndRateTextsFollowTheRunningEngine)
{
    // One case: sync on or off, a time-switch position from 0 to 3, normalised DELTIME and MRATE
    // values, and the texts expected for each.
    struct Case { bool synced; float position; float delay; float rate; const char* delayText; const char* rateText; };

    // Free: five chips at the slowest clock give 5 x 39.567 ms. Synced at the
    // default 120 bpm: division 16 ("1/4") spread over four chips is 500 ms.
    for (auto c : { Case { false, 2.0f, 0.0f, 0.0f, "~198 ms", "1.0 " },
                    Case { true, 1.0f, 0.4f, 0.5f, "~1/4", "1/1t" },
                    Case { true, 1.0f, 0.0f, 1.0f, "~1/1", "1/32t" } })
    {
        KavrelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        test::setParameter (processor, FXMODE, 0.0f);
        test::setParameter (processor, SYNC, c.synced ? 1.0f : 0.0f);
        test::setParameter (processor, TIMESW, c.position / 3.0f);
        test::setParameter (processor, DELTIME, c.delay);
        test::setParameter (processor, MRATE, c.rate);

        // The chips glide to a new delay over a tenth of a second.
        test::runBlocks (processor, 2, 96000, 512, [] (auto&, auto&, int) {});

        // The texts are asked for at the values already set, so they must reflect the engine's
        // settled delay and rate.
        EXPECT_EQ (processor.getParameterHandle (DELTIME).getText (c.delay, 100), c.delayText);
        EXPECT_EQ (processor.getParameterHandle (MRATE).getText (c.rate, 100), c.rateText);
    }
}

} // namespace ostrel
