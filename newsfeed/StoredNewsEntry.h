#pragma once

namespace ostrel
{

/** What the news store remembers of one entry: enough to tell seen entries
    from new ones. A plain value; message thread.
*/
struct StoredNewsEntry
{
    int newsID = 0;
    bool newsRead = false;
    bool isForThisPlugin = false;
};

} // namespace ostrel
