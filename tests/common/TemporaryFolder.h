#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>

namespace ostrel::test
{

/** A fresh folder in the system's temporary location, deleted with its
    content afterwards. Its name holds the process id and a random part, so
    tests running in parallel never share one.
*/
class TemporaryFolder
{
public:
    explicit TemporaryFolder (const juce::String& prefix = "kavrel-test")
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile (prefix + "-" + juce::String ((int) getpid()) + "-"
                                                + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), "", false))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder()    { folder.deleteRecursively(); }

    const juce::File& getFolder() const noexcept           { return folder; }
    juce::File getFile (const juce::String& name) const    { return folder.getChildFile (name); }

private:
    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};

} // namespace ostrel::test
