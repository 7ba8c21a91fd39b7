#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace ostrel
{

/** Shows folders in the desktop's file browser without leaving finished
    processes behind in the host.

    On Linux the browser is started by xdg-open, which a short-lived shell
    leaves running on its own (the system then adopts and reaps it); the shell
    is this object's only child, and a timer reaps it, so the message thread
    never waits for a process. The folder's path is passed as an argument,
    never as part of a command line, so no folder name can run anything.

    Message thread only.
*/
class FolderOpener : private juce::Timer
{
public:
    FolderOpener() = default;

    /** Reaps what is left; the shell ends right after starting xdg-open, so
        this waits a moment at most.
    */
    ~FolderOpener() override;

    /** Opens the folder in the file browser; returns whether that could be
        started.
    */
    bool open (const juce::File& folder);

    /** The processes started and not reaped yet. */
    int getNumUnreaped() const noexcept     { return (int) running.size(); }

    static constexpr int reapIntervalMs = 100;

private:
    void timerCallback() override;

    std::vector<std::unique_ptr<juce::ChildProcess>> running;

    JUCE_DECLARE_NON_COPYABLE (FolderOpener)
};

} // namespace ostrel
