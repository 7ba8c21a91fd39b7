#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace ostrel
{

/** Opens folders in the desktop's file browser and web links in its browser,
    without a shell and without leaving finished processes behind in the host.

    On Linux xdg-open is started through setsid's fork, which returns at once
    and leaves xdg-open running on its own (the system then adopts and reaps
    it); setsid is this object's only child, and a timer reaps it, so the
    message thread never waits for a browser. The folder or link is passed as
    one argument of the program, never as part of a command line, so no name
    or address can run anything. Links must pass NewsLink's check first.

    Message thread only.
*/
class DesktopOpener : private juce::Timer
{
public:
    DesktopOpener() = default;

    /** Reaps what is left; setsid ends right after starting xdg-open, so this
        waits a moment at most.
    */
    ~DesktopOpener() override;

    /** Opens the folder in the file browser; returns whether that could be
        started.
    */
    bool openFolder (const juce::File& folder);

    /** Opens a plain http or https address in the web browser; refuses (and
        returns false for) any address NewsLink does not accept.
    */
    bool openLink (const juce::String& link);

    /** The processes started and not reaped yet. */
    int getNumUnreaped() const noexcept     { return (int) running.size(); }

    static constexpr int reapIntervalMs = 100;

private:
    bool launch (const juce::String& target);
    void timerCallback() override;

    std::vector<std::unique_ptr<juce::ChildProcess>> running;

    JUCE_DECLARE_NON_COPYABLE (DesktopOpener)
};

} // namespace ostrel
