#pragma once

#include <juce_core/juce_core.h>

namespace ostrel::test
{

/** What a command gave once it ended: its exit code (-1 when it could not
    start or did not end in time) and everything it printed.
*/
struct ProcessResult
{
    int exitCode = -1;
    juce::String output;

    /** Nothing when the command succeeded, otherwise what it printed. */
    juce::String failure() const    { return exitCode == 0 ? juce::String() : output; }
};

/** Runs a command to its end, as the tests run the renderer and the hosts'
    scripts; one that has not ended timeoutMs after its output closed is
    stopped.
*/
inline ProcessResult runToEnd (const juce::StringArray& arguments, int timeoutMs)
{
    juce::ChildProcess process;

    if (! process.start (arguments))
        return { -1, "could not start " + arguments[0] };

    const auto output = process.readAllProcessOutput();

    if (! process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        return { -1, arguments[0] + " did not finish:\n" + output };
    }

    return { (int) process.getExitCode(), output };
}

} // namespace ostrel::test
