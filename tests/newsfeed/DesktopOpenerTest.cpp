/*
 * Checks that DesktopOpener hands each folder or link to xdg-open as exactly one argument, returns
 * to the caller at once, refuses certain links, and reaps its child processes. A scripted xdg-open
 * placed first on PATH appends "argument count|first argument" to a file and then sleeps for a
 * second. The test opens three awkwardly named folders and six links. It then runs messages until
 * the opener reports no unreaped launchers and the file holds every expected line. Finally, after
 * the scripts have exited, it compares the zombie count in /proc with the count taken before.
 */
#include "newsfeed/DesktopOpener.h"
#include "tests/common/MessageLoop.h"
#include "tests/common/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace ostrel
{

namespace
{
    /** Children of this process that have finished but were never reaped. */
    int countZombieChildren()
    {
        // Scans every directory under /proc. Directories that are not processes give an empty stat
        // text and fail the field checks below.
        int zombies = 0;

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        {
            // "pid (name) state ppid ...": the name may hold spaces and parentheses.
            const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
            // Splitting after the last ")" leaves the state as field 0 and the parent pid as field
            // 1. For example, "123 (a b) Z 456 ..." gives "Z" and "456".
            const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");

            if (fields.size() > 1 && fields[0] == "Z" && fields[1].getIntValue() == (int) getpid())
                ++zombies;
        }

        return zombies;
    }

    /** Puts a folder in front of PATH for the life of the object. */
    struct ScopedPathPrefix
    {
        explicit ScopedPathPrefix (const juce::File& folder)
        {
            // previous is a member initialiser, so it is read before this body overwrites PATH.
            // The destructor restores it.
            setenv ("PATH", (folder.getFullPathName() + ":" + previous).toRawUTF8(), 1);
        }

        ~ScopedPathPrefix()    { setenv ("PATH", previous.toRawUTF8(), 1); }

        const juce::String previous = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    };
}

TEST (DesktopOpener, OpensTheExactFolderOrLinkWithoutWaitingAndLeavesNoFinishedProcess)
{
    const test::TemporaryFolder scratch;
    const auto opened = scratch.getFile ("opened.txt");

    // A stand-in for xdg-open that records its arguments and then takes a
    // while, as a file browser or web browser starting up does.
    const auto bin = scratch.getFile ("bin");
    ASSERT_TRUE (bin.createDirectory());
    const auto fakeOpener = bin.getChildFile ("xdg-open");
    // The one-second sleep means any opener that waited for the child would break the 500 ms limit
    // checked below.
    ASSERT_TRUE (fakeOpener.replaceWithText ("#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> \"" + opened.getFullPathName() + "\"\nsleep 1\n",
                                             false, false, "\n"));
    ASSERT_TRUE (fakeOpener.setExecutePermission (true));
    const ScopedPathPrefix path (bin);

    const auto zombiesBefore = countZombieChildren();
    DesktopOpener opener;
    juce::StringArray expected;

    // The third name holds quotes, $( ), backticks and ";". If any part of it reached a shell,
    // touch would create a file named "injected".
    for (auto name : { "Presets", "With  spaces", "Quote's \"and\" $(touch injected) `touch injected`; touch injected" })
    {
        const auto folder = scratch.getFile ("presets").getChildFile (name);
        ASSERT_TRUE (folder.createDirectory());

        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_TRUE (opener.openFolder (folder)) << name;
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 500.0) << "the message thread never waits for the browser";
        expected.add ("1|" + folder.getFullPathName());
    }

    const struct { const char* link; bool opens; } links[] {
        { "https://www.ostrel.com/manuals/kavrel-tmx40.pdf", true },
        { "https://www.ostrel.com/news?id=4&src=plugin#top", true },
        { "https://www.ostrel.com/$(touch injected)", false },
        { "https://www.ostrel.com/\";touch injected;\"", false },
        { "file:///etc/passwd", false },
        { "--help", false },
    };

    for (const auto& link : links)
    {
        // openLink returns whether a launch was started. Refused links add no expected line.
        EXPECT_EQ (opener.openLink (link.link), link.opens) << link.link;

        if (link.opens)
            expected.add (juce::String ("1|") + link.link);
    }

    // getNumUnreaped reaching 0 shows the opener waited on its children, not just forked them.
    EXPECT_TRUE (test::runMessagesUntil ([&] { return opener.getNumUnreaped() == 0; }, 5000)) << "the launchers are reaped";
    EXPECT_TRUE (test::runMessagesUntil ([&] { return opened.existsAsFile() && juce::StringArray::fromLines (opened.loadFileAsString().trim()).size() == expected.size(); }, 5000));

    auto lines = juce::StringArray::fromLines (opened.loadFileAsString().trim());
    // The launches run side by side, so the order of appended lines is not fixed; both lists are
    // sorted before comparing.
    lines.sort (false);
    expected.sort (false);
    EXPECT_EQ (lines, expected) << "each folder or link arrives as exactly one argument, and refused links never arrive";

    // Once the stand-ins have finished too, nothing of them is left in this process.
    juce::Thread::sleep (1500);
    EXPECT_EQ (countZombieChildren(), zombiesBefore);
    EXPECT_FALSE (scratch.getFile ("injected").exists());
    // Both the scratch folder and the working directory are checked, since a stray touch would run
    // in whichever directory was current.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("injected").exists());
}

} // namespace ostrel
