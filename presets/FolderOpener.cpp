#include "presets/FolderOpener.h"

#include <algorithm>

namespace ostrel
{

FolderOpener::~FolderOpener()
{
    stopTimer();

    for (auto& process : running)
        process->waitForProcessToFinish (1000);
}

bool FolderOpener::open (const juce::File& folder)
{
   #if JUCE_LINUX || JUCE_BSD
    auto process = std::make_unique<juce::ChildProcess>();

    // "$1" is the path as one argument, expanded by the shell but never parsed.
    if (! process->start (juce::StringArray { "/bin/sh", "-c", "xdg-open \"$1\" &", "kavrel-open-folder",
                                              folder.getFullPathName() }, 0))
        return false;

    running.push_back (std::move (process));
    startTimer (reapIntervalMs);
    return true;
   #else
    return folder.startAsProcess();
   #endif
}

void FolderOpener::timerCallback()
{
    // isRunning() collects the exit status of a finished child.
    running.erase (std::remove_if (running.begin(), running.end(), [] (const auto& process) { return ! process->isRunning(); }),
                   running.end());

    if (running.empty())
        stopTimer();
}

} // namespace ostrel
