#include "presets/PresetFiles.h"
#include "processor/KavrelAudioProcessor.h"
#include "state/PluginStateFormat.h"
#include "state/XmlFileReader.h"
#include "tests/common/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ostrel
{

namespace
{
    juce::MemoryBlock bytesOf (const char* text)
    {
        return { text, std::strlen (text) };
    }

    juce::MemoryBlock cutWith (const juce::MemoryBlock& text, juce::uint8 leadByte)
    {
        auto cut = text;
        cut.append (&leadByte, 1);
        return cut;
    }
}

// A file cut off inside a quoted value or element text, right after the first
// byte of a three- or four-byte character, as a crash or a full disk leaves it.
// Read in place, such a file led the parser past its buffer (an
// AddressSanitizer build shows it at once).
TEST (XmlFileReader, FilesCutInsideACharacterReadAsBrokenWithoutReadingPastThem)
{
    test::TemporaryHome home;
    test::TemporaryFolder folder;

    const juce::MemoryBlock beginnings[] {
        bytesOf ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KavrelTMX40_Preset presetName=\"Cut\" Delay=\"0."),
        bytesOf ("<OSTPLG_1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" presetsPath=\"/tmp/"),
        bytesOf ("<NEWSFEED><NEWS_ITEM newsID=\"7\">title "),
        bytesOf ("<KavrelTMX40_Preset presetName=\"")
    };

    for (const auto& beginning : beginnings)
    {
        for (const juce::uint8 leadByte : { 0xe2, 0xec, 0xed, 0xef, 0xf0, 0xf4 })
        {
            const auto file = folder.getFile ("cut.xml");
            ASSERT_TRUE (file.replaceWithData (cutWith (beginning, leadByte).getData(), beginning.getSize() + 1));
            SCOPED_TRACE (beginning.toString() + " + " + juce::String::toHexString ((int) leadByte));

            EXPECT_EQ (XmlFileReader::read (file), nullptr);
        }
    }

    EXPECT_EQ (XmlFileReader::read (folder.getFile ("missing.xml")), nullptr);

    const auto whole = folder.getFile ("whole.xml");
    const auto wholeText = bytesOf ("<KavrelTMX40_Preset presetName=\"Caf\xc3\xa9 \xe2\x82\xac\"/>");
    ASSERT_TRUE (whole.replaceWithData (wholeText.getData(), wholeText.getSize()));
    const auto root = XmlFileReader::read (whole);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("presetName"), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x82\xac")));
}

TEST (XmlFileReader, AFactoryPresetCutInsideACharacterLoadsNothing)
{
    test::TemporaryHome home;
    KavrelAudioProcessor processor;
    processor.getParameterHandle (DELTIME).setValueNotifyingHost (0.123f);
    const auto nameBefore = processor.currentPresetName.get();

    const juce::File fixture (KAVREL_STATE_FIXTURES "/cut-inside-a-character.qvp");
    ASSERT_TRUE (fixture.existsAsFile());

    EXPECT_FALSE (PresetFiles::load (processor, fixture));
    EXPECT_FLOAT_EQ (processor.getParameterHandle (DELTIME).getValue(), 0.123f);
    EXPECT_EQ (processor.currentPresetName.get(), nameBefore);
}

TEST (XmlFileReader, AProjectStateCutInsideACharacterIsIgnored)
{
    // A host state whose text, as its length field says, ends on a lead byte.
    const juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KavrelTMX40_Preset presetName=\"");
    juce::MemoryOutputStream blob;
    blob.writeInt (0x21324356);
    blob.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    blob << text;
    blob.writeByte ((char) 0xec);

    EXPECT_EQ (PluginStateFormat::unwrap (blob.getData(), (int) blob.getDataSize()), nullptr);
}

} // namespace ostrel
