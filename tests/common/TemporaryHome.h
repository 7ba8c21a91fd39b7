#pragma once

#include "tests/common/TemporaryFolder.h"

#include <cstdlib>

namespace ostrel::test
{

/** Points HOME at a fresh temporary folder for the life of the object, so a
    test reads and writes settings and presets there and never in the user's
    own folders.

    On Windows the product's folders are under the common documents folder,
    which no variable moves. The tests run there one at a time in a Wine
    prefix of their own, so the maker's folder in it is set aside for the life
    of the object, the test starts with none, and the folder is put back after.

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
       #if JUCE_WINDOWS
        if (getMakerFolder().exists())
            getMakerFolder().moveFileTo (getSetAsideFolder());
       #else
        setenv ("HOME", getFolder().getFullPathName().toRawUTF8(), 1);
       #endif

        if (contents == Contents::offlineSettings)
        {
            getSettingsFile().getParentDirectory().createDirectory();
            getSettingsFile().replaceWithText ("<OSTPLG_1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" "
                                               "settingsVersion=\"3\" newsfeedDisabled=\"1\"/>");
        }
    }

    ~TemporaryHome()
    {
       #if JUCE_WINDOWS
        getMakerFolder().deleteRecursively();

        if (getSetAsideFolder().exists())
            getSetAsideFolder().moveFileTo (getMakerFolder());
       #else
        setenv ("HOME", previous.toRawUTF8(), 1);
       #endif
    }

    const juce::File& getFolder() const noexcept   { return home.getFolder(); }

    /** The maker's folder tree under the temporary home. */
    juce::File getMakerFolder() const
    {
       #if JUCE_WINDOWS
        return juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory).getChildFile ("Ostrel");
       #else
        return getFolder().getChildFile ("Documents/Ostrel");
       #endif
    }

    juce::File getPresetFolder() const             { return getMakerFolder().getChildFile ("Presets/Kavrel TMX40"); }
    juce::File getSettingsFile() const             { return getMakerFolder().getChildFile ("Settings/Kavrel TMX40.qvs"); }

private:
    juce::File getSetAsideFolder() const           { return getFolder().getChildFile ("set-aside"); }

    const juce::String previous;
    const TemporaryFolder home { "kavrel-home" };

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};

} // namespace ostrel::test
