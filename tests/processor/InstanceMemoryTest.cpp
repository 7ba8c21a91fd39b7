#include "ProcessorTestHelpers.h"

#include <memory>
#include <vector>

#if JUCE_WINDOWS
 #include <windows.h>
 #include <psapi.h>
#else
 #include <fstream>
 #include <unistd.h>
#endif

namespace ostrel
{

namespace
{
    /** The process's resident memory in bytes. */
    long long residentBytes()
    {
       #if JUCE_WINDOWS
        PROCESS_MEMORY_COUNTERS counters {};
        GetProcessMemoryInfo (GetCurrentProcess(), &counters, sizeof (counters));
        return (long long) counters.WorkingSetSize;
       #else
        long long pages = 0, resident = 0;
        std::ifstream statm ("/proc/self/statm");
        statm >> pages >> resident;
        return resident * (long long) sysconf (_SC_PAGESIZE);
       #endif
    }

    /** A prepared instance that has played a second at default settings. */
    std::unique_ptr<KavrelAudioProcessor> playingInstance()
    {
        auto processor = std::make_unique<KavrelAudioProcessor>();
        processor->prepareToPlay (48000.0, 512);
        test::runBlocks (*processor, 2, 48000, 512, [] (const auto&, const auto&, int) {});
        return processor;
    }
}

/** A session puts an echo on many tracks: eight more instances at default
    settings cost a bounded amount each. The bound is twice the 8 MiB goal,
    to stay clear of the allocator's own rounding; the benchmark measures the
    figure itself.
*/
TEST (InstanceMemory, EightInstancesAtDefaultSettingsStayUnderTheGoal)
{
   #if defined (__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine inflate resident memory; the Release build runs this";
   #endif

    // The first instance pays the process's one-time costs (the framework,
    // the factory presets, the settings), as a host's first one does.
    std::vector<std::unique_ptr<KavrelAudioProcessor>> instances;
    instances.push_back (playingInstance());
    const auto before = residentBytes();

    for (int i = 0; i < 8; ++i)
        instances.push_back (playingInstance());

    const auto perInstance = (residentBytes() - before) / 8;
    EXPECT_LT (perInstance, 16ll << 20) << perInstance / 1024 << " KiB per instance";

    for (const auto& instance : instances)
        EXPECT_LT ((long long) instance->getSignalChain().getEngine().getReservedBuckets (false) * 10 * (long long) sizeof (float), 4ll << 20);
}

} // namespace ostrel
