#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

namespace ostrel
{

/** The data of the host's LV2 feature with the given URI, or nullptr when
    the host offers none; any thread.
*/
inline const void* findLv2FeatureData (const LV2_Feature* const* features, const char* uri)
{
    if (features != nullptr)
        for (auto* const* feature = features; *feature != nullptr; ++feature)
            if (std::strcmp ((*feature)->URI, uri) == 0)
                return (*feature)->data;

    return nullptr;
}

} // namespace ostrel
