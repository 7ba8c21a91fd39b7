#pragma once

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS

namespace ostrel::test
{

/** On Windows no folder is made to refuse files here (the guard below needs
    POSIX permissions and processes): isBlocking() is false, and the tests of
    a failed write skip with the reason. The Linux build runs them.
*/
class FileWriteBlocker
{
public:
    explicit FileWriteBlocker (const juce::File&) {}

    bool isBlocking() const     { return false; }

    JUCE_DECLARE_NON_COPYABLE (FileWriteBlocker)
};

} // namespace ostrel::test

#else

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ostrel::test
{

/** Makes a folder refuse new files for the life of the object, to simulate a
    write that fails half-way (a full disk, a revoked permission). Root ignores
    permission bits, so as root the folder is made immutable; otherwise its
    write permission is taken away.

    An immutable folder outlives its process and cannot even be deleted, so
    both are done by a guard process of its own: it keeps the folder blocked
    while this process holds the other end of a pipe, and unblocks it as soon
    as that end closes, on destruction or when the test process dies in any
    way (a failed assertion that aborts, a crash, a timeout's kill). The guard
    runs in a session of its own, outside the test's process tree, so whatever
    ends the test does not end the guard too.
*/
class FileWriteBlocker
{
public:
    explicit FileWriteBlocker (const juce::File& folderToBlock)
        : folder (folderToBlock)
    {
        blocked = startGuard();
    }

    ~FileWriteBlocker()
    {
        if (keepAlive >= 0)
        {
            // The guard clears the flag, then exits, which closes its report.
            close (keepAlive);
            char rest[64];

            while (read (report, rest, sizeof (rest)) > 0)
            {
            }

            close (report);
        }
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
    /** Starts the guard; returns whether it blocked the folder. */
    bool startGuard()
    {
        int keepAlivePipe[2], reportPipe[2];

        if (pipe2 (keepAlivePipe, O_CLOEXEC) != 0)
            return false;

        if (pipe2 (reportPipe, O_CLOEXEC) != 0)
        {
            close (keepAlivePipe[0]);
            close (keepAlivePipe[1]);
            return false;
        }

        // setsid -f starts the guard in a new session and returns at once.
        const char* script = "trap '' HUP INT TERM; "
                             "if chattr +i \"$1\" 2>/dev/null || chmod a-w \"$1\"; then echo blocked; else echo refused; fi; "
                             "read -r line; chattr -i \"$1\" 2>/dev/null; chmod u+w \"$1\"";
        const auto path = folder.getFullPathName();
        const char* arguments[] = { "setsid", "-f", "/bin/sh", "-c", script, "kavrel-write-blocker", path.toRawUTF8(), nullptr };

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, keepAlivePipe[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2 (&actions, reportPipe[1], STDOUT_FILENO);

        pid_t launcher = 0;
        const auto started = posix_spawnp (&launcher, "setsid", &actions, nullptr,
                                           const_cast<char* const*> (arguments), environ) == 0;
        posix_spawn_file_actions_destroy (&actions);
        close (keepAlivePipe[0]);
        close (reportPipe[1]);

        if (started)
            waitpid (launcher, nullptr, 0);

        char answer[16] {};
        const auto length = started ? read (reportPipe[0], answer, sizeof (answer) - 1) : 0;

        if (length <= 0)
        {
            close (keepAlivePipe[1]);
            close (reportPipe[0]);
            return false;
        }

        keepAlive = keepAlivePipe[1];
        report = reportPipe[0];
        return juce::String (answer).startsWith ("blocked");
    }

    const juce::File folder;
    int keepAlive = -1, report = -1;
    bool blocked = false;
};

} // namespace ostrel::test

#endif
