#pragma once

#include "tests/common/TemporaryFolder.h"

#include <cstdlib>

namespace ostrel::test
{

/** Points HOME at a fresh temporary folder for the life of the object, so a
    test reads and writes settings and presets there and never in the user's
    own folders.

    Unless the test asks for a bare home, the folder starts with a settings
    file that switches the news download off, so that plug-ins created there
    never reach beyond this machine.
*/
class TemporaryHome
{
public:
    enum class Contents { offlineSettings, nothing };

    explicit TemporaryHome (Contents contents = Contents::offlineSettings)
        : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
    {
        setenv ("HOME", getFolder().getFullPathName().toRawUTF8(), 1);

        if (contents == Contents::offlineSettings)
        {
            getSettingsFile().getParentDirectory().createDirectory();
            getSettingsFile().replaceWithText ("<OSTPLG_1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" "
                                               "settingsVersion=\"3\" newsfeedDisabled=\"1\"/>");
        }
    }

    ~TemporaryHome()
    {
        setenv ("HOME", previous.toRawUTF8(), 1);
    }

    const juce::File& getFolder() const noexcept   { return home.getFolder(); }

    /** The maker's folder tree under the temporary home. */
    juce::File getMakerFolder() const              { return getFolder().getChildFile ("Documents/Ostrel"); }
    juce::File getPresetFolder() const             { return getMakerFolder().getChildFile ("Presets/Kavrel TMX40"); }
    juce::File getSettingsFile() const             { return getMakerFolder().getChildFile ("Settings/Kavrel TMX40.qvs"); }

private:
    const juce::String previous;
    const TemporaryFolder home { "kavrel-home" };

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};

} // namespace ostrel::test
