#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace ostrel
{

/** The product's machine-wide options and folder locations, kept in one
    settings file shared by every instance on the computer.

    A plain record owned by the processor; message thread only.
*/
class QX_PluginSettings
{
public:
    /** A free-form numeric entry of the "CUSTOM_SETTINGS" element, written
        back unchanged.
    */
    struct CustomSetting
    {
        juce::String name;
        double value = 0.0;
        int index = 0;
    };

    /** The five product folders as the settings file names them; the defaults
        end with "/", a path read from the file may not, and may be relative
        (see getFolder).
    */
    struct Folders
    {
        juce::String settings, presets, samples, impulseResponses, midiMaps;
    };

    QX_PluginSettings();

    /** The folder the maker's tree lives under. Linux's common-documents
        folder (/opt) is not writable by a normal user, so there the user's
        documents folder serves; macOS and Windows use the framework's
        common-documents location.
    */
    static juce::File getSharedRoot();

    /** Computes the default folders, creates the settings and MIDI-map folders,
        then reads the settings file, or writes it when it is missing or
        outdated. Called once when the processor is created.
    */
    void readOrCreate();

    /** Writes the settings file from the record, replacing the old one
        atomically; returns false when it could not be written (the old file is
        then left as it was).
    */
    bool write() const;

    /** Stores an editor size in the record and in the settings file, leaving
        everything else in the file as another instance may just have saved it.
        Returns false when the file could not be written.
    */
    bool writeSavedSize (int width, int height);

    /** Writes what the settings window shows (the settings, presets, samples
        and impulse-response folders and the three options) from the record
        into the settings file, leaving everything else in it as it is. When
        the settings folder was moved away from the default one, the file in
        the default folder is changed the same way, so that every instance
        created later finds the moved folder. Returns false when a file could
        not be written.
    */
    bool writeWindowSettings() const;

    /** The settings file: settingsFileName inside the active settings folder. */
    juce::File getSettingsFile() const;

    /** The folder a path of the record names, whether or not it ends with a
        separator: an absolute path as it is, a relative one inside the active
        settings folder (never the host's working directory); none for an
        empty path. Message thread only.
    */
    juce::File getFolder (const juce::String& path) const;

    /** The active settings folder; a relative settings path is taken inside
        the default settings folder. Message thread only.
    */
    juce::File getSettingsFolder() const;

    /** The active product preset folder (see getFolder). Message thread only. */
    juce::File getPresetsFolder() const;

    /** A file of the given name inside the active settings folder; none when
        the settings file names no settings folder. Message thread only.
    */
    juce::File getFileInSettingsFolder (const juce::String& name) const;

    /** Builds the settings file's root element from the record. */
    std::unique_ptr<juce::XmlElement> createXml() const;

    static constexpr const char* rootElementName = "OSTPLG_1800680496_Plugin_Settings";
    static constexpr const char* legacyRootElementName = "1800680496_Plugin_Settings";
    static constexpr const char* productName = "Kavrel TMX40";
    static constexpr int currentSettingsVersion = 3;

    Folders defaultFolders, activeFolders;
    int settingsVersion = currentSettingsVersion;
    int loadedSettingsVersion = currentSettingsVersion;
    int savedWidth = 960, savedHeight = 540;
    juce::String settingsFileName { "Kavrel TMX40.qvs" };
    juce::String initPresetPath;
    /** Unsaved preset changes; never written to the settings file. A host
        restoring a project on a worker thread may set it while the editor
        reads it.
    */
    std::atomic<bool> presetModified { false };
    bool newsfeedDisabled = false;
    bool guiSizeSaved = false;
    bool usingLegacyParameters = false;
    std::vector<CustomSetting> customSettings;

    /** Optional overrides of the news service: address, path, credential and
        tag. Read when the settings file carries them and written back only
        then, so a default file stays as it was.
    */
    juce::StringPairArray newsfeedOverrides;

    /** The names of those override attributes. */
    static const juce::StringArray& getNewsfeedOverrideNames();

private:
    void computeDefaultFolders();
    void readFrom (const juce::XmlElement& root);
    void followMovedSettingsFolder();
    bool isOwnSettings (const juce::XmlElement& root) const;
    juce::File getDefaultSettingsFile() const;
    bool writeAttributes (const juce::File& file, const juce::StringArray& names) const;
};

} // namespace ostrel
