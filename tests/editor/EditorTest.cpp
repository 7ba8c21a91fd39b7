/*
 * Checks how the editor sizes and scales itself, how it keeps its size, and how it draws.
 * EditorFixture gives each test its own temporary home folder and a processor, and openEditor
 * hands the test ownership of the editor the processor creates. Tests that check what was saved
 * therefore close an editor at the end of a scope and then read the processor, its state or the
 * settings file. The sizes used are 886 by 231, the default 1330 by 347, and 2660 by 694. The
 * panel itself stays at 2261 by 590 and is scaled uniformly from the editor's width.
 */
#include "editor/KavrelAudioProcessorEditor.h"
#include "processor/KavrelAudioProcessor.h"
#include "lookandfeel/PanelTheme.h"
#include "tests/common/SyntheticMouse.h"
#include "tests/common/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ostrel
{

namespace
{
    using test::mouseEvent;

    struct EditorFixture : public testing::Test
    {
        // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only appear in
        // functions that return void.
        std::unique_ptr<KavrelAudioProcessorEditor> openEditor()
        {
            auto* editor = processor.createEditorIfNeeded();
            auto* ours = dynamic_cast<KavrelAudioProcessorEditor*> (editor);
            EXPECT_NE (ours, nullptr);
            return std::unique_ptr<KavrelAudioProcessorEditor> (ours);
        }

        test::TemporaryHome home;
        KavrelAudioProcessor processor;
    };

    float panelScale (const KavrelAudioProcessorEditor& editor)
    {
        // mat00 is the transform's horizontal scale term. For a uniform scale it is the whole
        // scale factor.
        return editor.getPanel().getTransform().mat00;
    }
}

class Editor : public EditorFixture {};

TEST_F (Editor, OpensAtTheProcessorsSizeWithThePanelScaledToItsWidth)
{
    auto editor = openEditor();
    EXPECT_EQ (editor->getWidth(), 1330);
    EXPECT_EQ (editor->getHeight(), 347);
    // 1330 / 2261 is about 0.588.
    EXPECT_FLOAT_EQ (panelScale (*editor), 1330.0f / 2261.0f);
    // The panel's bounds stay in design space; only its transform changes with the editor's size.
    EXPECT_EQ (editor->getPanel().getBounds(), juce::Rectangle<int> (0, 0, 2261, 590));
    EXPECT_TRUE (editor->isResizable());
}

TEST_F (Editor, EverySizeScalesThePanelUniformlyAndIsRememberedByTheProcessor)
{
    auto editor = openEditor();

    // Checks the smallest, default and largest sizes.
    for (const auto size : { juce::Point<int> (886, 231), juce::Point<int> (1330, 347), juce::Point<int> (2660, 694) })
    {
        SCOPED_TRACE (size.toString());
        editor->setSize (size.x, size.y);
        const auto transform = editor->getPanel().getTransform();
        EXPECT_FLOAT_EQ (transform.mat00, (float) size.x / 2261.0f);
        EXPECT_FLOAT_EQ (transform.mat11, transform.mat00);
        // Each size must be stored in the processor's atomics at once, not only when the editor
        // closes.
        EXPECT_EQ (processor.currentWidth.load(), size.x);
        EXPECT_EQ (processor.currentHeight.load(), size.y);
        // The resize corner stays a 20 by 20 square in the bottom-right corner.
        EXPECT_EQ (editor->getCorner().getBounds(), juce::Rectangle<int> (size.x - 20, size.y - 20, 20, 20));
    }
}

TEST_F (Editor, HostResizeRequestsAreHeldToTheRangeAndTheRatio)
{
    auto editor = openEditor();

    // Requests below the smallest size go up to 886 by 231, and requests above the largest come
    // down to 2660 by 694.
    const struct { int w, h, expectedW, expectedH; } cases[] {
        { 886, 231, 886, 231 },
        { 2660, 694, 2660, 694 },
        { 400, 100, 886, 231 },
        { 5000, 1400, 2660, 694 },
        { 1330, 800, 2660, 694 },   // the height asks for more, and the ratio follows it to the maximum
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        editor->setBoundsConstrained ({ 0, 0, c.w, c.h });
        // Allows one pixel for rounding when the constrainer derives one side from the other.
        EXPECT_NEAR (editor->getWidth(), c.expectedW, 1);
        EXPECT_NEAR (editor->getHeight(), c.expectedH, 1);
        EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), KavrelAudioProcessorEditor::aspectRatio, 0.02);
    }
}

TEST_F (Editor, TheGripShowsOnlyUnderThePointerAndADoubleClickRestoresTheDefaultSize)
{
    auto editor = openEditor();
    // Starts at the largest size so that the double-click has a change to make.
    editor->setSize (2660, 694);
    auto& corner = editor->getCorner();

    // The grip is invisible until hovered, fully opaque under the pointer, and invisible again
    // after the pointer leaves.
    EXPECT_EQ (corner.getAlpha(), 0.0f);
    corner.mouseEnter (mouseEvent (corner, { 10.0f, 10.0f }, {}));
    EXPECT_EQ (corner.getAlpha(), 1.0f);
    corner.mouseExit (mouseEvent (corner, { 30.0f, 30.0f }, {}));
    EXPECT_EQ (corner.getAlpha(), 0.0f);

    corner.mouseDoubleClick (mouseEvent (corner, { 10.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (editor->getWidth(), 1330);
    EXPECT_EQ (editor->getHeight(), 347);
    // Restoring the default by double-click must also update the processor's stored width.
    EXPECT_EQ (processor.currentWidth.load(), 1330);
}

TEST_F (Editor, TheSizeTravelsInTheHostStateToTheNextEditor)
{
    {
        // The inner scope closes the editor before the state is saved.
        auto editor = openEditor();
        editor->setSize (2660, 694);
    }

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    // A second processor built only from the first one's state must open its editor at the saved
    // size.
    KavrelAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    std::unique_ptr<juce::AudioProcessorEditor> editor (restored.createEditorIfNeeded());

    EXPECT_EQ (editor->getWidth(), 2660);
    EXPECT_EQ (editor->getHeight(), 694);
}

TEST_F (Editor, WithSaveGuiSizeTheSettingsFileGivesTheOpeningSizeAndKeepsTheLast)
{
    // As the settings window saves the option.
    processor.settings->guiSizeSaved = true;
    ASSERT_TRUE (processor.settings->writeWindowSettings());
    processor.settings->savedWidth = 886;
    processor.settings->savedHeight = 231;

    {
        auto editor = openEditor();
        EXPECT_EQ (editor->getWidth(), 886);
        EXPECT_EQ (editor->getHeight(), 231);
        editor->setSize (2660, 694);
    }

    // A new processor reads the settings file. Closing the editor must have rewritten the file
    // with the last size.
    KavrelAudioProcessor next;
    EXPECT_TRUE (next.settings->guiSizeSaved);
    EXPECT_EQ (next.settings->savedWidth, 2660);
    EXPECT_EQ (next.settings->savedHeight, 694);
}

TEST_F (Editor, AStoredSizeFromAProjectOrTheSettingsFileOpensWithinTheLimits)
{
    // Sizes as a damaged project or a hand-edited settings file may hold them.
    const struct { const char* width; const char* height; int expectedW, expectedH; } cases[] {
        { "0", "0", 1330, 347 },
        { "-886", "-231", 1330, 347 },
        { "3", "1", 886, 231 },
        { "886", "231", 886, 231 },
        { "1330", "347", 1330, 347 },
        { "2660", "694", 2660, 694 },
        { "885", "230", 886, 231 },
        { "2661", "695", 2660, 694 },
        { "30000", "7827", 2660, 694 },
        { "200000", "52180", 2660, 694 },
        { "2147483647", "2147483647", 2660, 694 },
        { "wide", "tall", 1330, 347 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));

        // Settings without the saved-size option, so only the project state decides the opening
        // size.
        home.getSettingsFile().replaceWithText ("<OSTPLG_1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" "
                                                "settingsVersion=\"3\" newsfeedDisabled=\"1\"/>");
        juce::XmlElement xml ("KavrelTMX40_Preset");
        xml.setAttribute ("newCurrentWidth", c.width);
        xml.setAttribute ("newCurrentHeight", c.height);
        juce::MemoryBlock state;
        // Wraps the hand-built XML in the binary form that setStateInformation reads back.
        juce::AudioProcessor::copyXmlToBinary (xml, state);

        {
            KavrelAudioProcessor restored;
            restored.setStateInformation (state.getData(), (int) state.getSize());
            std::unique_ptr<juce::AudioProcessorEditor> editor (restored.createEditorIfNeeded());
            EXPECT_EQ (editor->getWidth(), c.expectedW) << "from a project";
            EXPECT_EQ (editor->getHeight(), c.expectedH) << "from a project";
        }

        // The second pass uses no project state, and the settings file carries the option and the
        // same two values.
        home.getSettingsFile().replaceWithText (juce::String ("<OSTPLG_1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" "
                                                              "settingsVersion=\"3\" newsfeedDisabled=\"1\" guiSizeSaved=\"1\" ")
                                                + "savedWidth=\"" + c.width + "\" savedHeight=\"" + c.height + "\"/>");
        {
            KavrelAudioProcessor fromSettings;
            std::unique_ptr<juce::AudioProcessorEditor> editor (fromSettings.createEditorIfNeeded());
            EXPECT_EQ (editor->getWidth(), c.expectedW) << "from the settings file";
            EXPECT_EQ (editor->getHeight(), c.expectedH) << "from the settings file";
        }
    }
}

TEST_F (Editor, WithoutSaveGuiSizeClosingLeavesTheSettingsFileAlone)
{
    // The file's text before opening. Closing without the option must leave it unchanged, byte for
    // byte.
    const auto before = home.getSettingsFile().loadFileAsString();
    {
        auto editor = openEditor();
        editor->setSize (2660, 694);
    }

    EXPECT_EQ (home.getSettingsFile().loadFileAsString(), before);
}

TEST_F (Editor, OpenAndCloseManyTimesWhileParametersChange)
{
    for (int i = 0; i < 20; ++i)
    {
        auto editor = openEditor();
        const auto value = (float) i / 20.0f;
        // Changes the parameter through the host path while the editor is open. The test takes
        // knobList[0] as the knob that shows DELTIME.
        processor.getParameterHandle (DELTIME).setValueNotifyingHost (value);
        auto& knob = *editor->getPanel().knobList[0];

        // The refresh runs every 50 ms; a loaded machine may need a few periods.
        for (int wait = 0; wait < 40 && ! juce::approximatelyEqual ((float) knob.getValue(), value); ++wait)
            test::runMessageLoop (50);

        EXPECT_FLOAT_EQ ((float) knob.getValue(), value);
    }
}

//==============================================================================
/** Renders the editor at its three sizes and at a host scale of 2 into the
    build tree, for a person to look at, and checks the facts a picture can
    show: its size, the background art everywhere but the bottom strip, and
    the knobs' art where the layout puts them.
*/
TEST_F (Editor, RendersAtEverySizeWithTheArtInPlace)
{
    // The folder comes from a build-time macro. createDirectory leaves an existing folder in
    // place.
    const juce::File folder (KAVREL_SNAPSHOT_FOLDER);
    folder.createDirectory();
    auto editor = openEditor();

    const struct { int w, h; float hostScale; } sizes[] { { 886, 231, 1.0f }, { 1330, 347, 1.0f }, { 2660, 694, 1.0f }, { 1330, 347, 2.0f } };

    for (const auto& s : sizes)
    {
        SCOPED_TRACE (juce::String (s.w) + " x " + juce::String (s.h) + " at " + juce::String (s.hostScale));
        editor->setSize (s.w, s.h);
        // The snapshot is clipped to the editor and rendered at the host scale, so its pixel size
        // is the editor size times that scale.
        const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), true, s.hostScale);

        EXPECT_EQ (picture.getWidth(), juce::roundToInt ((float) s.w * s.hostScale));
        EXPECT_EQ (picture.getHeight(), juce::roundToInt ((float) s.h * s.hostScale));

        const auto name = "editor-" + juce::String (s.w) + "x" + juce::String (s.h)
                        + (s.hostScale != 1.0f ? "@2x" : "") + ".png";
        auto file = folder.getChildFile (name);
        // JUCE's FileOutputStream appends to an existing file, so the old picture is deleted
        // first.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));

        // A point of the design space in the picture's pixels.
        const auto pixelScale = (float) picture.getWidth() / 2261.0f;
        // Converts design coordinates to picture pixels, truncating toward zero.
        const auto at = [&] (int x, int y) { return picture.getPixelAt ((int) ((float) x * pixelScale), (int) ((float) y * pixelScale)); };

        // The plain panel fill shows only below the background art.
        EXPECT_NE (at (1100, 100), panelDarkColour);
        EXPECT_EQ (at (1300, 580), panelDarkColour);

        // Each big knob draws its art over its centre: its cap differs from the
        // background just outside the knob.
        for (auto* knob : editor->getPanel().knobList)
        {
            const auto b = knob->getBounds();
            // Compares the knob's centre with a point 8 design units left of its bounds.
            EXPECT_NE (at (b.getCentreX(), b.getCentreY()), at (b.getX() - 8, b.getCentreY())) << knob->getName();
        }
    }
}

} // namespace ostrel
