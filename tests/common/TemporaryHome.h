#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace ostrel::test
{

/** Points HOME at a fresh temporary folder for the life of the object, so a
    test reads and writes settings and presets there and never in the user's
    own folders.
*/
class TemporaryHome
{
public:
    TemporaryHome()
        : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {})),
          folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("kavrel-home", "", false))
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    const juce::File& getFolder() const noexcept   { return folder; }

    /** The maker's folder tree under the temporary home. */
    juce::File getMakerFolder() const              { return folder.getChildFile ("Documents/Ostrel"); }
    juce::File getPresetFolder() const             { return getMakerFolder().getChildFile ("Presets/Kavrel TMX40"); }
    juce::File getSettingsFile() const             { return getMakerFolder().getChildFile ("Settings/Kavrel TMX40.qvs"); }

private:
    const juce::String previous;
    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};

} // namespace ostrel::test
