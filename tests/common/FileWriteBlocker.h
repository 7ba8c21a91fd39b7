#pragma once

#include <juce_core/juce_core.h>

namespace ostrel::test
{

/** Makes a folder refuse new files for the life of the object, to simulate a
    write that fails half-way (a full disk, a revoked permission). Root ignores
    permission bits, so as root the folder is made immutable instead.
*/
class FileWriteBlocker
{
public:
    explicit FileWriteBlocker (const juce::File& folderToBlock)
        : folder (folderToBlock)
    {
        blocked = run ({ "chattr", "+i", folder.getFullPathName() }) || folder.setReadOnly (true, false);
    }

    ~FileWriteBlocker()
    {
        run ({ "chattr", "-i", folder.getFullPathName() });
        folder.setReadOnly (false, false);
    }

    /** Whether new files in the folder really are refused now. */
    bool isBlocking() const
    {
        if (! blocked)
            return false;

        const auto probe = folder.getChildFile ("probe.tmp");
        const auto refused = ! probe.create().wasOk();
        probe.deleteFile();
        return refused;
    }

private:
    static bool run (const juce::StringArray& command)
    {
        juce::ChildProcess process;
        return process.start (command, juce::ChildProcess::wantStdErr)
               && process.waitForProcessToFinish (5000)
               && process.getExitCode() == 0;
    }

    const juce::File folder;
    bool blocked = false;
};

} // namespace ostrel::test
