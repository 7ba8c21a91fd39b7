#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** One entry of the maker's news list as the newsfeed keeps it: a plain value,
    copied freely between the newsfeed thread and the message thread (the hand-
    over rule is QX_NewsfeedThread's).
*/
struct NewsItem
{
    int newsID = 0;
    juce::String title;
    /** The entry's address with the tracking suffix added. */
    juce::String link;
    juce::String tags;
    bool newsRead = false;
    /** The entry is tagged for this product rather than as general news. */
    bool isForThisPlugin = false;
};

} // namespace ostrel
