#include "ProcessorTestHelpers.h"

#include "editor/KavrelAudioProcessorEditor.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <pthread.h>
#include <thread>

// This test binary replaces the C allocation functions and the global
// operators new so that it can count every heap allocation made while the
// audio callback runs: the framework's buffers allocate through malloc, and
// aligned storage through aligned new. glibc's own entry points do the work.
// It counts the mutex locks taken there the same way: the framework's
// critical sections and the standard mutexes all lock a pthread mutex.
//
// AddressSanitizer brings an allocator of its own, which the replacement would
// bypass and mix with its own blocks: a sanitizer build leaves the allocation
// functions alone and skips these tests, which the Release build runs.
#if defined (__SANITIZE_ADDRESS__)
 #define KAVREL_COUNTS_ALLOCATIONS 0
#else
 #define KAVREL_COUNTS_ALLOCATIONS 1
#endif

namespace
{
    // Only the thread that plays the audio callback is counted, so the
    // editor may go on drawing and allocating on the message thread.
    std::atomic<std::thread::id> countedThread {};
    std::atomic<long> allocations { 0 };
    std::atomic<long> locks { 0 };

    void startCounting()
    {
        allocations.store (0);
        locks.store (0);
        countedThread.store (std::this_thread::get_id());
    }

    void stopCounting()
    {
        countedThread.store ({});
    }
}

#if KAVREL_COUNTS_ALLOCATIONS

extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    // glibc's own entry points of the mutex functions, which it exports
    // under their first version only.
    int glibcMutexLock (pthread_mutex_t*);
    int glibcMutexTryLock (pthread_mutex_t*);
    __asm__ (".symver glibcMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
    __asm__ (".symver glibcMutexTryLock, __pthread_mutex_trylock@GLIBC_2.2.5");
}

namespace
{
    void countOne() noexcept
    {
        if (countedThread.load (std::memory_order_relaxed) == std::this_thread::get_id())
            allocations.fetch_add (1, std::memory_order_relaxed);
    }

    void countLock() noexcept
    {
        if (countedThread.load (std::memory_order_relaxed) == std::this_thread::get_id())
            locks.fetch_add (1, std::memory_order_relaxed);
    }

    void* allocateOrThrow (std::size_t size)
    {
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
    {
        countOne();

        if (auto* p = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }
}

extern "C"
{
    void* malloc (std::size_t size)                       { countOne(); return __libc_malloc (size); }
    void* calloc (std::size_t count, std::size_t size)    { countOne(); return __libc_calloc (count, size); }
    void* realloc (void* p, std::size_t size)             { countOne(); return __libc_realloc (p, size); }
    void* aligned_alloc (std::size_t alignment, std::size_t size)   { countOne(); return __libc_memalign (alignment, size); }
    void free (void* p)                                   { __libc_free (p); }
    int pthread_mutex_lock (pthread_mutex_t* m) noexcept      { countLock(); return glibcMutexLock (m); }
    int pthread_mutex_trylock (pthread_mutex_t* m) noexcept   { countLock(); return glibcMutexTryLock (m); }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        countOne();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }
}

void* operator new (std::size_t size)                                 { return allocateOrThrow (size); }
void* operator new[] (std::size_t size)                               { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t alignment)     { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment)   { return allocateAlignedOrThrow (size, alignment); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept                               { std::free (p); }
void operator delete[] (void* p) noexcept                             { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                  { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept             { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept           { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept    { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept  { std::free (p); }

#endif

namespace ostrel
{

// Every test here counts allocations, so none can run without the counter.
class RealtimeSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! KAVREL_COUNTS_ALLOCATIONS)
            GTEST_SKIP() << "AddressSanitizer replaces the allocation functions this test counts; the Release build runs it";
    }
};

namespace
{
    struct Scenario
    {
        const char* what;
        int inputs;
        bool startInHighQuality;
        bool toggleHighQuality;
    };

    long countAllocationsWhileProcessing (const Scenario& scenario)
    {
        KavrelAudioProcessor processor;
        EXPECT_TRUE (test::useInputChannels (processor, scenario.inputs));
        processor.prepareToPlay (48000.0, 512);
        processor.getParameterHandle (HQ).setValue (scenario.startInHighQuality ? 1.0f : 0.0f);

        juce::AudioBuffer<float> buffer (2, 2048);
        juce::MidiBuffer midi;
        juce::Random random (7);

        startCounting();

        for (int block = 0; block < 600; ++block)
        {
            // Block sizes vary from call to call, and some exceed the 512 the
            // host announced.
            const auto numSamples = block % 50 == 49 ? 2048 : 1 + random.nextInt (512);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, numSamples);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < numSamples; ++i)
                    view.setSample (c, i, c < scenario.inputs ? test::testSignal (c, block * 512 + i) : 0.0f);

            // Automation arrives on the audio thread between blocks.
            const auto moving = (ParameterIndex) (1 + random.nextInt (numParameters - 1));
            processor.getParameterHandle (moving).setValue (random.nextFloat());

            if (scenario.toggleHighQuality && block % 40 == 0)
                processor.getParameterHandle (HQ).setValue (processor.getParameterHandle (HQ).getValue() > 0.5f ? 0.0f : 1.0f);

            processor.processBlock (view, midi);
        }

        stopCounting();
        return allocations.load();
    }
}

TEST_F (RealtimeSafety, ProcessingNeverAllocates)
{
    for (auto scenario : { Scenario { "stereo, HQ off", 2, false, false }, Scenario { "stereo, HQ on", 2, true, false },
                           Scenario { "stereo, HQ toggled", 2, false, true }, Scenario { "mono, HQ off", 1, false, false },
                           Scenario { "mono, HQ on", 1, true, false }, Scenario { "mono, HQ toggled", 1, true, true } })
        EXPECT_EQ (countAllocationsWhileProcessing (scenario), 0) << scenario.what;
}

TEST_F (RealtimeSafety, ProcessingNeverAllocatesWhileTheEditorIsOpen)
{
    KavrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    std::atomic<bool> finished { false };

    // The host's audio thread, automating as it plays, while the message
    // thread below runs the editor's refresh, bubbles and drawing.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (3);
        startCounting();

        for (int block = 0; block < 300; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (c, i, test::testSignal (c, block * 512 + i));

            processor.getParameterHandle ((ParameterIndex) (1 + random.nextInt (numParameters - 1))).setValue (random.nextFloat());
            processor.processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        stopCounting();
        finished = true;
    });

    while (! finished)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    audio.join();
    EXPECT_EQ (allocations.load(), 0);

    // The editor was live: its refresh shows the last automated value.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (120);
    auto& panel = dynamic_cast<KavrelAudioProcessorEditor&> (*editor).getPanel();
    EXPECT_FLOAT_EQ ((float) panel.knobList[0]->getValue(), processor.getParameterHandle (DELTIME).getValue());
}

TEST_F (RealtimeSafety, BucketsGrowWhileAudioRunsWithoutAnAllocationOrALockOnTheAudioThread)
{
    KavrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    const auto& engine = processor.getSignalChain().getEngine();
    const auto bucketsAtStart = engine.getReservedBuckets (false);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    long allocationsWhileProcessing = 0, locksWhileProcessing = 0;
    int bucketsAfterTrimmer = 0;

    for (int block = 0; block < 400; ++block)
    {
        // The clock trimmer to 10 at the longest free delay, then a synced
        // whole note at the default 120 bpm: each outgrows the buckets.
        if (block == 20)
        {
            test::setParameter (processor, DELTIME, 0.0f);
            test::setParameter (processor, DEXT, 1.0f);
        }

        if (block == 200)
        {
            bucketsAfterTrimmer = engine.getReservedBuckets (false);
            test::setParameter (processor, SYNC, 1.0f);
        }

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, test::testSignal (c, block * 512 + i));

        startCounting();
        processor.processBlock (buffer, midi);
        stopCounting();
        allocationsWhileProcessing += allocations.load();
        locksWhileProcessing += locks.load();

        // About real time on this machine, so the growing thread keeps pace.
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    EXPECT_GT (bucketsAfterTrimmer, bucketsAtStart);
    EXPECT_GT (engine.getReservedBuckets (false), bucketsAfterTrimmer);
    EXPECT_EQ (allocationsWhileProcessing, 0);
    EXPECT_EQ (locksWhileProcessing, 0);

    // Guards the lock counter: it sees the framework's and the standard locks.
    juce::CriticalSection criticalSection;
    std::mutex mutex;
    startCounting();
    {
        const juce::ScopedLock scopedLock (criticalSection);
        const std::scoped_lock standardLock (mutex);
    }
    stopCounting();
    EXPECT_EQ (locks.load(), 2);
}

TEST_F (RealtimeSafety, TheCounterSeesEveryKindOfAllocation)
{
    // Guards the guard: a replacement that missed one path would let those
    // allocations through unnoticed. Called through volatile pointers so the
    // compiler cannot drop an allocation it can see is freed unused.
    struct alignas (64) Aligned { float lanes[16]; };
    void* (*volatile cMalloc) (std::size_t) = std::malloc;
    void* (*volatile cCalloc) (std::size_t, std::size_t) = std::calloc;
    void* (*volatile cRealloc) (void*, std::size_t) = std::realloc;
    void* (*volatile cAlignedAlloc) (std::size_t, std::size_t) = std::aligned_alloc;

    struct Case { const char* what; std::function<void()> allocate; };

    const Case cases[] {
        { "malloc",         [&] { std::free (cMalloc (100)); } },
        { "calloc",         [&] { std::free (cCalloc (10, 10)); } },
        { "realloc",        [&] { std::free (cRealloc (nullptr, 100)); } },
        { "aligned_alloc",  [&] { std::free (cAlignedAlloc (64, 128)); } },
        { "posix_memalign", [&] { void* p = nullptr; EXPECT_EQ (posix_memalign (&p, 64, 128), 0); std::free (p); } },
        { "new",            [] { auto p = std::make_unique<juce::String> ("an allocation"); } },
        { "aligned new",    [] { auto p = std::make_unique<Aligned>(); } },
        { "an audio buffer growing", [] { juce::AudioBuffer<float> b (2, 16); b.setSize (2, 4096); } },
    };

    for (const auto& c : cases)
    {
        startCounting();
        c.allocate();
        stopCounting();
        EXPECT_GT (allocations.load(), 0) << c.what;
    }
}

} // namespace ostrel
