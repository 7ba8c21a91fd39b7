#include "settings/QX_PluginSettings.h"

#include "newsfeed/NewsfeedConfig.h"
#include "state/NumberText.h"
#include "state/XmlFileReader.h"

namespace ostrel
{

QX_PluginSettings::QX_PluginSettings()
{
    computeDefaultFolders();
}

juce::File QX_PluginSettings::getSharedRoot()
{
   #if JUCE_LINUX || JUCE_BSD
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
   #else
    return juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);
   #endif
}

const juce::StringArray& QX_PluginSettings::getNewsfeedOverrideNames()
{
    static const juce::StringArray names { NewsfeedConfig::urlAttribute, NewsfeedConfig::pathAttribute,
                                           NewsfeedConfig::credentialAttribute, NewsfeedConfig::tagAttribute };
    return names;
}

void QX_PluginSettings::computeDefaultFolders()
{
    const auto maker = getSharedRoot().getChildFile ("Ostrel");

    // The settings file stores folders with a trailing separator.
    const auto productFolder = [&maker] (const char* kind)
    {
        return juce::File::addTrailingSeparator (maker.getChildFile (kind).getChildFile (productName).getFullPathName());
    };

    defaultFolders.settings = juce::File::addTrailingSeparator (maker.getChildFile ("Settings").getFullPathName());
    defaultFolders.presets = productFolder ("Presets");
    defaultFolders.samples = productFolder ("Samples");
    defaultFolders.impulseResponses = productFolder ("IRs");
    defaultFolders.midiMaps = productFolder ("MIDI");
    activeFolders = defaultFolders;
}

juce::File QX_PluginSettings::getSettingsFolder() const
{
    if (activeFolders.settings.isEmpty())
        return {};

    return juce::File (defaultFolders.settings).getChildFile (activeFolders.settings);
}

juce::File QX_PluginSettings::getFolder (const juce::String& path) const
{
    if (path.isEmpty())
        return {};

    return getSettingsFolder().getChildFile (path);
}

juce::File QX_PluginSettings::getPresetsFolder() const
{
    return getFolder (activeFolders.presets);
}

juce::File QX_PluginSettings::getFileInSettingsFolder (const juce::String& name) const
{
    if (activeFolders.settings.isEmpty())
        return {};

    return getSettingsFolder().getChildFile (name);
}

juce::File QX_PluginSettings::getSettingsFile() const
{
    return getFileInSettingsFolder (settingsFileName);
}

void QX_PluginSettings::readOrCreate()
{
    // A legacy file is deleted and replaced by a fresh one; the bound guards
    // against a file that keeps coming back.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        computeDefaultFolders();
        loadedSettingsVersion = currentSettingsVersion;

        for (const auto& folder : { getSettingsFolder(), getFolder (activeFolders.midiMaps) })
            if (folder != juce::File() && ! folder.isDirectory())
                folder.createDirectory();

        const auto file = getSettingsFile();

        if (file == juce::File() || ! file.existsAsFile())
        {
            write();
            return;
        }

        const auto root = XmlFileReader::read (file);

        if (root != nullptr && isOwnSettings (*root))
        {
            readFrom (*root);
            followMovedSettingsFolder();
        }
        else if (root != nullptr && root->hasTagName (legacyRootElementName))
        {
            if (file.deleteFile())
                continue;
        }

        if (loadedSettingsVersion < currentSettingsVersion)
            write();

        return;
    }
}

bool QX_PluginSettings::isOwnSettings (const juce::XmlElement& root) const
{
    return root.hasTagName (rootElementName) && root.getStringAttribute ("pluginName") == productName;
}

juce::File QX_PluginSettings::getDefaultSettingsFile() const
{
    return juce::File (defaultFolders.settings).getChildFile (settingsFileName);
}

void QX_PluginSettings::followMovedSettingsFolder()
{
    // Every instance starts from the default folder. When the user moved the
    // settings elsewhere, the file there holds them; one step only, so two
    // files naming each other cannot send the reading round in circles. A
    // moved folder without a file (a default file edited by hand) leaves
    // what the default file said.
    const auto movedFile = getSettingsFile();

    if (movedFile == juce::File() || movedFile == getDefaultSettingsFile() || ! movedFile.existsAsFile())
        return;

    const auto movedFolder = activeFolders.settings;

    if (const auto moved = XmlFileReader::read (movedFile); moved != nullptr && isOwnSettings (*moved))
    {
        readFrom (*moved);
        activeFolders.settings = movedFolder;
    }
}

void QX_PluginSettings::readFrom (const juce::XmlElement& root)
{
    loadedSettingsVersion = NumberText::intAttribute (root, "settingsVersion", 0);

    const auto readFolder = [&root] (const char* name, const juce::String& fallback)
    {
        return root.hasAttribute (name) ? root.getStringAttribute (name) : fallback;
    };

    activeFolders.presets = readFolder ("presetsPath", defaultFolders.presets);
    activeFolders.samples = readFolder ("samplesPath", defaultFolders.samples);
    activeFolders.settings = readFolder ("settingsPath", defaultFolders.settings);
    activeFolders.impulseResponses = readFolder ("irFilesPath", defaultFolders.impulseResponses);
    activeFolders.midiMaps = readFolder ("midiMapsPath", defaultFolders.midiMaps);

    newsfeedDisabled = root.getBoolAttribute ("newsfeedDisabled", false);
    usingLegacyParameters = root.getBoolAttribute ("usingLegacyParameters", false);
    guiSizeSaved = root.getBoolAttribute ("guiSizeSaved", false);
    // A missing size is the file's old default; a size that is there but
    // unreadable is no size, which the editor opens at its default.
    const auto readSize = [&root] (const char* name, int missing)
    {
        return root.hasAttribute (name) ? NumberText::intAttribute (root, name, 0) : missing;
    };

    savedWidth = readSize ("savedWidth", 960);
    savedHeight = readSize ("savedHeight", 540);

    newsfeedOverrides.clear();

    for (const auto& name : getNewsfeedOverrideNames())
        if (root.hasAttribute (name))
            newsfeedOverrides.set (name, root.getStringAttribute (name));

    if (const auto* custom = root.getChildByName ("CUSTOM_SETTINGS"))
    {
        customSettings.clear();

        for (int i = 0; i < custom->getNumAttributes(); ++i)
            customSettings.push_back ({ custom->getAttributeName (i), NumberText::toDouble (custom->getAttributeValue (i)).value_or (0.0), i });
    }
}

std::unique_ptr<juce::XmlElement> QX_PluginSettings::createXml() const
{
    auto root = std::make_unique<juce::XmlElement> (rootElementName);
    root->setAttribute ("pluginName", productName);
    root->setAttribute ("settingsVersion", juce::String (currentSettingsVersion));
    root->setAttribute ("presetsPath", activeFolders.presets);
    root->setAttribute ("samplesPath", activeFolders.samples);
    root->setAttribute ("settingsPath", activeFolders.settings);
    root->setAttribute ("irFilesPath", activeFolders.impulseResponses);
    root->setAttribute ("midiMapsPath", activeFolders.midiMaps);
    root->setAttribute ("newsfeedDisabled", newsfeedDisabled ? 1 : 0);
    root->setAttribute ("usingLegacyParameters", usingLegacyParameters ? 1 : 0);
    root->setAttribute ("guiSizeSaved", guiSizeSaved ? 1 : 0);
    root->setAttribute ("savedWidth", savedWidth);
    root->setAttribute ("savedHeight", savedHeight);

    for (const auto& name : getNewsfeedOverrideNames())
        if (newsfeedOverrides.containsKey (name))
            root->setAttribute (name, newsfeedOverrides[name]);

    if (! customSettings.empty())
    {
        auto* custom = root->createNewChildElement ("CUSTOM_SETTINGS");

        for (const auto& entry : customSettings)
            custom->setAttribute (entry.name, entry.value);
    }

    return root;
}

bool QX_PluginSettings::write() const
{
    const auto file = getSettingsFile();

    if (file == juce::File())
        return false;

    // writeTo goes through a temporary file that replaces the old one only
    // once it is complete, so a crash or a full disk never leaves half a file.
    return createXml()->writeTo (file);
}

bool QX_PluginSettings::writeAttributes (const juce::File& file, const juce::StringArray& names) const
{
    if (file == juce::File())
        return false;

    // The file is shared by every instance on the machine: what it holds now
    // is read back, only the named attributes are changed, and the rest is
    // written as it was, never from this instance's older copy. A file that
    // is missing, damaged or foreign is replaced by this instance's record.
    const auto ours = createXml();
    auto current = XmlFileReader::read (file);

    if (current == nullptr || ! isOwnSettings (*current))
        return ours->writeTo (file);

    for (const auto& name : names)
        current->setAttribute (name, ours->getStringAttribute (name));

    return current->writeTo (file);
}

bool QX_PluginSettings::writeSavedSize (int width, int height)
{
    savedWidth = width;
    savedHeight = height;
    return writeAttributes (getSettingsFile(), { "savedWidth", "savedHeight" });
}

bool QX_PluginSettings::writeWindowSettings() const
{
    const juce::StringArray shown { "presetsPath", "samplesPath", "settingsPath", "irFilesPath",
                                    "newsfeedDisabled", "usingLegacyParameters", "guiSizeSaved" };

    if (! writeAttributes (getSettingsFile(), shown))
        return false;

    const auto defaultFile = getDefaultSettingsFile();
    return getSettingsFile() == defaultFile || writeAttributes (defaultFile, shown);
}

} // namespace ostrel
