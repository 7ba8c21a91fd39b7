/*
 * Checks how the processor saves and restores its state through getStateInformation and
 * setStateInformation. The tests cover the binary envelope and attribute order, a round trip into
 * a fresh instance, and restores racing reads from another thread. They also check defaults for
 * missing attributes, locked parameters, and values that only a host restore may apply. Further
 * tests resave restored states and feed in broken or hostile blobs. The helpers below wrap XML
 * with the framework's binary format and unwrap it with PluginStateFormat. Each test creates its
 * temporary home before any processor.
 */
#include "presets/PresetFiles.h"
#include "processor/KavrelAudioProcessor.h"
#include "state/PluginStateFormat.h"
#include "tests/common/TemporaryHome.h"

#include <gtest/gtest.h>

#include <thread>

namespace ostrel
{

namespace
{
    juce::MemoryBlock saveState (KavrelAudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    // Returns null when the saved bytes cannot be unwrapped.
    std::unique_ptr<juce::XmlElement> stateXml (KavrelAudioProcessor& processor)
    {
        const auto state = saveState (processor);
        return PluginStateFormat::unwrap (state.getData(), (int) state.getSize());
    }

    // Wraps XML in the framework's binary format, the same envelope the first test checks byte by
    // byte.
    juce::MemoryBlock wrap (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    void restore (KavrelAudioProcessor& processor, const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    // Normalised parameter values, compared as whole arrays in the tests.
    std::array<float, numParameters> valuesOf (const KavrelAudioProcessor& processor)
    {
        std::array<float, numParameters> values {};

        for (int i = 0; i < numParameters; ++i)
            values[(size_t) i] = processor.getParameterHandle ((ParameterIndex) i).getValue();

        return values;
    }

    /** Gives every parameter but HQ a value of its own: step, 2·step, ... */
    void spreadValues (KavrelAudioProcessor& processor, float step)
    {
        // Starts at index 1, leaving index 0 alone. With a step of 0.05, index 1 gets 0.05, index
        // 2 gets 0.10, index 3 gets 0.15, and so on.
        for (int i = 1; i < numParameters; ++i)
            processor.getParameterHandle ((ParameterIndex) i).setValueNotifyingHost (step * (float) i);
    }

    /** A processor that has been prepared, as in a running host. */
    struct RunningProcessor
    {
        // Prepared at 48 kHz with 512-sample blocks before any test uses it.
        RunningProcessor()  { processor.prepareToPlay (48000.0, 512); }
        KavrelAudioProcessor processor;
    };
}

TEST (PluginState, EnvelopeIsTheFrameworksBinaryXml)
{
    test::TemporaryHome home;
    RunningProcessor running;
    const auto state = saveState (running.processor);
    const auto* bytes = static_cast<const unsigned char*> (state.getData());

    // Four magic bytes, a four-byte length and one final zero byte make nine bytes besides the
    // text. The length field must therefore equal the size minus nine.
    ASSERT_GT (state.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (state.getSize() - 9));
    EXPECT_EQ (bytes[state.getSize() - 1], 0);

    const auto xml = PluginStateFormat::unwrap (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("KavrelTMX40_Preset"));

    const char* expectedOrder[] { "presetName", "majorVersion", "minorVersion", "revisionVersion", "Power", "FXMode",
                                  "TimeSwitch", "Delay", "Regen", "Tone", "ModSweepFreq", "ModDepth", "Return", "Volume",
                                  "Sync", "MIXMODE", "InputGain", "OutputGain", "Mix", "Ducking", "FbkTrimmer",
                                  "ClkTrimmer", "newCurrentWidth", "newCurrentHeight", "isHQ", "presetModified",
                                  "activeSlot", "tempo" };
    // Exactly 28 attributes, in this order. Both an extra attribute and a missing one fail here.
    ASSERT_EQ (xml->getNumAttributes(), (int) std::size (expectedOrder));

    for (int i = 0; i < (int) std::size (expectedOrder); ++i)
        EXPECT_EQ (xml->getAttributeName (i), expectedOrder[i]);

    EXPECT_EQ (xml->getStringAttribute ("majorVersion"), "1");
    EXPECT_EQ (xml->getStringAttribute ("revisionVersion"), "1");
    // The default editor width appears in the text as 1330.
    EXPECT_EQ (xml->getStringAttribute ("newCurrentWidth"), "1330");
}

TEST (PluginState, RoundTripIntoAFreshInstance)
{
    test::TemporaryHome home;
    RunningProcessor source;
    auto& p = source.processor;

    spreadValues (p, 0.05f);

    // Set here because spreadValues skips index 0.
    p.getParameterHandle (HQ).setValueNotifyingHost (1.0f);
    p.currentPresetName.set ("Tape Room");
    p.currentWidth = 1600;
    p.currentHeight = 418;
    const auto state = saveState (p);

    RunningProcessor target;
    restore (target.processor, state);

    // Values are compared exactly, so any rounding during save or restore would fail this.
    EXPECT_EQ (valuesOf (target.processor), valuesOf (p));
    EXPECT_EQ (target.processor.currentPresetName.get(), "Tape Room");
    EXPECT_EQ (target.processor.currentWidth.load(), 1600);
    EXPECT_EQ (target.processor.currentHeight.load(), 418);
}

TEST (PluginState, ARestoreOnAWorkerThreadHandsOverWholeNamesAndVersions)
{
    test::TemporaryHome home;
    RunningProcessor running;
    auto& p = running.processor;

    // Names of very different lengths, so that each write replaces the text's
    // storage; a reader racing an unguarded write would see freed or torn text.
    struct Case { juce::String name; std::array<int, 3> version; };
    // The second name repeats a 15-character phrase 40 times, 600 characters against the first
    // name's 1.
    const Case cases[] { { "A", { 1, 0, 1 } },
                         { juce::String::repeatedString ("Long Tape Room ", 40), { 2, 7, 9 } } };
    juce::MemoryBlock states[2];

    for (int i = 0; i < 2; ++i)
    {
        juce::XmlElement xml ("KavrelTMX40_Preset");
        xml.setAttribute ("presetName", cases[i].name);
        xml.setAttribute ("majorVersion", cases[i].version[0]);
        xml.setAttribute ("minorVersion", cases[i].version[1]);
        xml.setAttribute ("revisionVersion", cases[i].version[2]);
        states[i] = wrap (xml);
    }

    restore (p, states[0]);
    std::atomic<bool> done { false };
    std::thread worker ([&]
    {
        // Alternates the two states 2000 times. Round 1999 is odd, so the last restore is
        // states[1].
        for (int round = 0; round < 2000; ++round)
            restore (p, states[round % 2]);

        done.store (true);
    });

    int reads = 0, badNames = 0, badVersions = 0;

    // `reads == 0` forces at least one read even if the worker finishes before the loop is first
    // checked.
    while (! done.load() || reads == 0)
    {
        const auto name = p.currentPresetName.get();
        const auto version = p.loadedVersion.get();
        // A read counts as bad unless it matches one of the two whole names. The same holds for
        // the versions.
        badNames += (name == cases[0].name || name == cases[1].name) ? 0 : 1;
        badVersions += (version == cases[0].version || version == cases[1].version) ? 0 : 1;
        ++reads;
    }

    worker.join();
    EXPECT_EQ (badNames, 0) << "of " << reads << " reads";
    EXPECT_EQ (badVersions, 0) << "of " << reads << " reads";
    // Follows from the last round, 1999, being odd.
    EXPECT_EQ (p.currentPresetName.get(), cases[1].name) << "the last restore wins";
}

TEST (PluginState, MissingAttributesGoBackToDefaults)
{
    test::TemporaryHome home;
    RunningProcessor running;
    auto& p = running.processor;
    // Non-default values go in first, so falling back to defaults can be seen.
    p.getParameterHandle (HQ).setValueNotifyingHost (1.0f);
    p.getParameterHandle (TONE).setValueNotifyingHost (0.9f);
    p.getParameterHandle (FBK).setValueNotifyingHost (0.9f);

    juce::XmlElement xml ("KavrelTMX40_Preset");
    xml.setAttribute ("presetName", "Old");
    // This Regen value shows up below as FBK's 0.25.
    xml.setAttribute ("Regen", 0.25);
    // A negative width is stored to show it is rejected.
    xml.setAttribute ("newCurrentWidth", -5);
    restore (p, wrap (xml));

    EXPECT_EQ (p.getParameterHandle (HQ).getValue(), 0.0f) << "no isHQ switches HQ off";
    EXPECT_EQ (p.getParameterHandle (TONE).getValue(), 0.5f) << "missing parameter back to its default";
    EXPECT_EQ (p.getParameterHandle (FBK).getValue(), 0.25f);
    EXPECT_EQ (p.currentWidth.load(), 1330) << "a non-positive width is ignored";
    EXPECT_EQ (p.currentPresetName.get(), "Old");
}

TEST (PluginState, LockedParametersSurviveARestore)
{
    test::TemporaryHome home;
    RunningProcessor running;
    auto& p = running.processor;
    p.getParameterHandle (DELTIME).setValueNotifyingHost (0.2f);
    const auto state = saveState (p);

    // Changed after the save, so the restore would put DELTIME back to 0.2 if the lock were
    // ignored.
    p.getParameterHandle (DELTIME).setValueNotifyingHost (0.8f);
    p.getParameterHandle (TONE).setValueNotifyingHost (0.1f);
    p.parameterLocks[DELTIME] = true;
    restore (p, state);

    // Locked, so DELTIME keeps 0.8. TONE is not locked and returns to the 0.5 the saved state
    // held.
    EXPECT_EQ (p.getParameterHandle (DELTIME).getValue(), 0.8f);
    EXPECT_EQ (p.getParameterHandle (TONE).getValue(), 0.5f);
}

TEST (PluginState, EditorSizeAndHqComeOnlyFromAHostProject)
{
    test::TemporaryHome home;
    RunningProcessor running;
    auto& p = running.processor;

    juce::XmlElement xml ("KavrelTMX40_Preset");
    xml.setAttribute ("newCurrentWidth", 1500);
    xml.setAttribute ("newCurrentHeight", 391);
    xml.setAttribute ("isHQ", 1.0);

    {
        // Loading through PresetFiles must leave the editor size at its default of 1330 and HQ
        // off.
        SCOPED_TRACE ("a preset file carrying them changes none of them");
        const auto file = home.getFolder().getChildFile ("odd.qvp");
        ASSERT_TRUE (xml.writeTo (file));
        ASSERT_TRUE (PresetFiles::load (p, file));
        EXPECT_EQ (p.currentWidth.load(), 1330);
        EXPECT_EQ (p.getParameterHandle (HQ).getValue(), 0.0f);
    }
    {
        SCOPED_TRACE ("a preset file written from the processor leaves them out");
        juce::XmlElement written (PluginStateFormat::rootElementName);
        // Written for a preset file, so none of the three host-only attributes may appear.
        PluginStateFormat::write (p, written, PluginStateFormat::Use::presetFile);
        EXPECT_FALSE (written.hasAttribute ("isHQ"));
        EXPECT_FALSE (written.hasAttribute ("newCurrentWidth"));
        EXPECT_FALSE (written.hasAttribute ("newCurrentHeight"));
    }
    {
        SCOPED_TRACE ("a host restore applies them");
        // Runs after the preset-file load above, which changed none of these values, so any change
        // here comes from the host restore.
        restore (p, wrap (xml));
        EXPECT_EQ (p.currentWidth.load(), 1500);
        EXPECT_EQ (p.currentHeight.load(), 391);
        EXPECT_EQ (p.getParameterHandle (HQ).getValue(), 1.0f);
    }
}

TEST (PluginState, WhatARestoredStateHeldSurvivesBeingSavedAgain)
{
    test::TemporaryHome home;
    juce::XmlElement init ("KavrelTMX40_Preset");
    init.setAttribute ("presetName", "00 - INIT");
    init.setAttribute ("Delay", 0.3);
    // This file becomes the start-up preset a new processor applies, which the expectation at
    // construction checks.
    ASSERT_TRUE (home.getPresetFolder().getChildFile ("Factory").createDirectory());
    ASSERT_TRUE (init.writeTo (home.getPresetFolder().getChildFile ("Factory/00 - INIT.qvp")));

    juce::XmlElement project ("KavrelTMX40_Preset");
    project.setAttribute ("presetName", "Song");
    project.setAttribute ("Regen", 0.8);
    project.setAttribute ("newCurrentWidth", 1600);
    project.setAttribute ("newCurrentHeight", 418);
    project.setAttribute ("isHQ", 1.0);

    // A host opens a project and saves it again: with the audio device off
    // (never prepared), after playing, or restoring and saving twice.
    for (auto prepared : { false, true })
    {
        SCOPED_TRACE (prepared ? "prepared" : "never prepared");
        KavrelAudioProcessor first;
        EXPECT_EQ (first.currentPresetName.get(), "00 - INIT") << "the start-up preset applied";
        restore (first, wrap (project));

        if (prepared)
            first.prepareToPlay (48000.0, 512);

        const auto saved = saveState (first);
        const auto xml = PluginStateFormat::unwrap (saved.getData(), (int) saved.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getIntAttribute ("newCurrentWidth"), 1600);
        EXPECT_EQ (xml->getIntAttribute ("newCurrentHeight"), 418);
        EXPECT_EQ (xml->getDoubleAttribute ("isHQ"), 1.0);

        // Restoring and saving again in a second instance, then restoring into a third, shows that
        // nothing is lost over two saves.
        KavrelAudioProcessor second;
        restore (second, saved);
        const auto savedAgain = saveState (second);

        KavrelAudioProcessor third;
        restore (third, savedAgain);
        EXPECT_EQ (third.getParameterHandle (HQ).getValue(), 1.0f);
        EXPECT_EQ (third.currentWidth.load(), 1600);
        EXPECT_EQ (third.currentHeight.load(), 418);
        // Regen 0.8 in the project ends up as FBK, compared within float tolerance.
        EXPECT_FLOAT_EQ (third.getParameterHandle (FBK).getValue(), 0.8f);
        EXPECT_EQ (third.currentPresetName.get(), "Song");
    }

    {
        SCOPED_TRACE ("an instance that only loaded the start-up preset still saves its size and HQ");
        KavrelAudioProcessor fresh;
        fresh.prepareToPlay (48000.0, 512);
        // The start-up preset's Delay of 0.3 must survive the first prepareToPlay.
        EXPECT_FLOAT_EQ (fresh.getParameterHandle (DELTIME).getValue(), 0.3f) << "the first prepare keeps the start-up preset";
        const auto xml = stateXml (fresh);
        ASSERT_NE (xml, nullptr);
        // With no project restored, the default width 1330 is still saved, and isHQ is present.
        EXPECT_EQ (xml->getIntAttribute ("newCurrentWidth"), 1330);
        EXPECT_TRUE (xml->hasAttribute ("isHQ"));
    }
}

TEST (PluginState, BrokenAndHostileBlobsNeverCrashAndNeverHalfApply)
{
    test::TemporaryHome home;
    RunningProcessor running;
    auto& p = running.processor;

    spreadValues (p, 0.04f);

    const auto valid = saveState (p);
    // A fixed seed, so any failing round can be reproduced.
    juce::Random random (4242);

    for (int round = 0; round < 3000; ++round)
    {
        juce::MemoryBlock blob;

        // Five kinds of damage in turn: random bytes, a cut valid blob, flipped bytes, a hostile
        // attribute value, and a random length field.
        switch (round % 5)
        {
            // nextInt (64) gives 0 to 63 random bytes.
            case 0:  blob.setSize ((size_t) random.nextInt (64)); random.fillBitsRandomly (blob.getData(), blob.getSize()); break;
            // The new size is below the valid size, so at least one byte is cut off.
            case 1:  blob = valid; blob.setSize ((size_t) random.nextInt ((int) valid.getSize())); break;
            case 2:
                blob = valid;

                // Between 1 and 8 random bytes are replaced. `--flips >= 0` runs the body exactly
                // `flips` times.
                for (int flips = 1 + random.nextInt (8); --flips >= 0;)
                    static_cast<char*> (blob.getData())[random.nextInt ((int) blob.getSize())] = (char) random.nextInt (256);

                break;
            case 3:
            {
                auto xml = PluginStateFormat::unwrap (valid.getData(), (int) valid.getSize());
                ASSERT_NE (xml, nullptr);
                const auto attribute = random.nextInt (xml->getNumAttributes());
                const juce::String hostile[] { "1e39", "-1e39", "nan", "inf", "abc", "", "99999999999999999999", "0x10", "1e99999999999" };
                // One attribute chosen at random gets text that is not a finite number, or does
                // not fit, or is not a number at all.
                xml->setAttribute (xml->getAttributeName (attribute), hostile[random.nextInt ((int) std::size (hostile))]);
                blob = wrap (*xml);
                break;
            }
            default:
                blob = valid;
                *reinterpret_cast<juce::uint32*> (static_cast<char*> (blob.getData()) + 4) = (juce::uint32) random.nextInt();
                break;
        }

        const auto before = valuesOf (p);
        restore (p, blob);

        const auto xml = PluginStateFormat::unwrap (blob.getData(), (int) blob.getSize());
        // Whether the processor should have taken anything from this blob is judged by whether it
        // unwraps to the expected root element.
        const auto applies = xml != nullptr && xml->hasTagName ("KavrelTMX40_Preset");

        for (int i = 0; i < numParameters; ++i)
        {
            const auto value = p.getParameterHandle ((ParameterIndex) i).getValue();
            // Every parameter must stay in the normalised range, whether or not the blob was
            // applied.
            ASSERT_TRUE (value >= 0.0f && value <= 1.0f) << "round " << round << " parameter " << i;

            if (! applies)
            {
                // A blob that does not apply must leave every parameter as it was before.
                ASSERT_EQ (value, before[(size_t) i]) << "round " << round << ": ignored data changed parameter " << i;
            }
        }

        ASSERT_GT (p.currentWidth.load(), 0);
        // Restores the valid state, so every round starts from the same values.
        restore (p, valid);
    }
}

} // namespace ostrel
