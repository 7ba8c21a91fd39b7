/*
 * Opens folders and web links on the desktop. On Linux and BSD each target is handed to xdg-open
 * under setsid as a child process. Those children are kept in a list that a timer prunes as they
 * exit, and the destructor waits briefly for any left. Other platforms use the framework's own
 * launch calls, and links are checked by NewsLink before any launch.
 */
#include "newsfeed/DesktopOpener.h"

#include "newsfeed/NewsLink.h"

#include <algorithm>

namespace ostrel
{

DesktopOpener::~DesktopOpener()
{
    stopTimer();

    // Each remaining child gets up to one second, so destruction can block for that long per
    // process.
    for (auto& process : running)
        process->waitForProcessToFinish (1000);
}

bool DesktopOpener::openFolder (const juce::File& folder)
{
   #if JUCE_LINUX || JUCE_BSD
    return launch (folder.getFullPathName());
   #else
    return folder.startAsProcess();
   #endif
}

bool DesktopOpener::openLink (const juce::String& link)
{
    if (! NewsLink::isSafeToOpen (link))
        return false;

   #if JUCE_LINUX || JUCE_BSD
    return launch (link);
   #else
    return juce::URL (link).launchInDefaultBrowser();
   #endif
}

bool DesktopOpener::launch (const juce::String& target)
{
    auto process = std::make_unique<juce::ChildProcess>();

    // The target is passed as its own argument. A failed start returns false and nothing is
    // tracked.
    if (! process->start (juce::StringArray { "setsid", "--fork", "xdg-open", target }, 0))
        return false;

    running.push_back (std::move (process));
    // Restarting the timer on each launch just resets the interval; one timer serves every child.
    startTimer (reapIntervalMs);
    return true;
}

void DesktopOpener::timerCallback()
{
    // isRunning() collects the exit status of a finished child.
    running.erase (std::remove_if (running.begin(), running.end(), [] (const auto& process) { return ! process->isRunning(); }),
                   running.end());

    // The timer stops once nothing is left, so it only runs while children are pending.
    if (running.empty())
        stopTimer();
}

} // namespace ostrel
