/*  The LV2 bundle's entry point, in front of the framework's.

    The framework's LV2 wrapper reads the host's maximum block length only as
    an atom:Int of exactly 4 bytes (or an 8-byte atom:Long); some hosts, such
    as Audacity 3.2, give the block lengths as 8-byte atom:Int, and the
    wrapper then finds no bound and returns no instance. The framework's
    installed sources stay untouched: processor/CMakeLists.txt compiles the
    LV2 target's copy of the wrapper with its lv2_descriptor renamed to
    kavrel_framework_lv2_descriptor, and the lv2_descriptor here hands hosts
    the framework's descriptor with an instantiate that first restates the
    block lengths as 4-byte atom:Int.
*/

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

/** The framework's own entry point, renamed for the LV2 target (see
    processor/CMakeLists.txt).
*/
extern "C" const LV2_Descriptor* kavrel_framework_lv2_descriptor (uint32_t index);

namespace ostrel
{

namespace
{
    const void* findFeatureData (const LV2_Feature* const* features, const char* uri)
    {
        if (features != nullptr)
            for (auto* const* feature = features; *feature != nullptr; ++feature)
                if (std::strcmp ((*feature)->URI, uri) == 0)
                    return (*feature)->data;

        return nullptr;
    }

    /** The whole number an option holds when it is an atom:Int or atom:Long
        of 4 or 8 bytes, whichever of the two type names the host used.
    */
    std::optional<int64_t> readWholeNumber (const LV2_Options_Option& option, LV2_URID intType, LV2_URID longType)
    {
        if (option.value == nullptr || (option.type != intType && option.type != longType))
            return std::nullopt;

        // memcpy: the host's storage need not be aligned for the wider type.
        if (option.size == sizeof (int32_t))
        {
            int32_t value = 0;
            std::memcpy (&value, option.value, sizeof (value));
            return value;
        }

        if (option.size == sizeof (int64_t))
        {
            int64_t value = 0;
            std::memcpy (&value, option.value, sizeof (value));
            return value;
        }

        return std::nullopt;
    }

    bool fitsInt32 (int64_t value)
    {
        return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
    }

    /** Creates an instance through the framework, with the host's block
        lengths restated as 4-byte atom:Int. Called by the host on a thread
        other than its audio thread.
    */
    LV2_Handle instantiate (const LV2_Descriptor*,
                            double sampleRate,
                            const char* bundlePath,
                            const LV2_Feature* const* hostFeatures)
    {
        const auto& framework = *kavrel_framework_lv2_descriptor (0);
        const auto* map = static_cast<const LV2_URID_Map*> (findFeatureData (hostFeatures, LV2_URID__map));
        const auto* hostOptions = static_cast<const LV2_Options_Option*> (findFeatureData (hostFeatures, LV2_OPTIONS__options));

        // Without these there is nothing to restate; the framework refuses
        // such a host as it always has.
        if (map == nullptr || hostOptions == nullptr)
            return framework.instantiate (&framework, sampleRate, bundlePath, hostFeatures);

        const auto intType = map->map (map->handle, LV2_ATOM__Int);
        const auto longType = map->map (map->handle, LV2_ATOM__Long);
        const auto maxBlockLength = map->map (map->handle, LV2_BUF_SIZE__maxBlockLength);
        const LV2_URID blockLengths[] { map->map (map->handle, LV2_BUF_SIZE__minBlockLength),
                                        maxBlockLength,
                                        map->map (map->handle, LV2_BUF_SIZE__nominalBlockLength) };

        // The list ends at the first option without a value, as the
        // framework reads it; the end marker is copied too.
        std::vector<LV2_Options_Option> options;

        for (auto* option = hostOptions;; ++option)
        {
            options.push_back (*option);

            if (option->value == nullptr)
                break;
        }

        // One 4-byte value per option, alive until the framework returns;
        // the instance keeps nothing of the options list.
        std::vector<int32_t> restatedValues (options.size(), 0);

        for (size_t i = 0; i + 1 < options.size(); ++i)
        {
            auto& option = options[i];

            if (std::find (std::begin (blockLengths), std::end (blockLengths), option.key) == std::end (blockLengths))
                continue;

            const auto value = readWholeNumber (option, intType, longType);

            if (! value.has_value())
                continue;

            // A maximum of no samples, or beyond what a block length can be,
            // is no bound at all; cutting it down to 32 bits would make up
            // one the host never gave.
            if (option.key == maxBlockLength && (*value <= 0 || ! fitsInt32 (*value)))
                return nullptr;

            if (! fitsInt32 (*value))
                continue;

            restatedValues[i] = (int32_t) *value;
            option.size = sizeof (int32_t);
            option.type = intType;
            option.value = &restatedValues[i];
        }

        const LV2_Feature optionsFeature { LV2_OPTIONS__options, options.data() };
        std::vector<const LV2_Feature*> features;

        for (auto* const* feature = hostFeatures; *feature != nullptr; ++feature)
            features.push_back (std::strcmp ((*feature)->URI, LV2_OPTIONS__options) == 0 ? &optionsFeature : *feature);

        features.push_back (nullptr);

        return framework.instantiate (&framework, sampleRate, bundlePath, features.data());
    }
}

} // namespace ostrel

/** Returns the plug-in's descriptor: the framework's, with the instantiate
    above. Called by the host on any thread, usually once after loading the
    library; the framework's turtle writer calls it too.
*/
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;

    static const LV2_Descriptor descriptor = []
    {
        auto copy = *kavrel_framework_lv2_descriptor (0);
        copy.instantiate = ostrel::instantiate;
        return copy;
    }();

    return &descriptor;
}
