#include "ProcessorTestHelpers.h"

#include <atomic>
#include <cstdlib>
#include <new>

// This test binary replaces the global allocation functions so that it can
// count every heap allocation made while the audio callback runs.
namespace
{
    std::atomic<bool> counting { false };
    std::atomic<long> allocations { 0 };

    void* allocate (std::size_t size)
    {
        if (counting.load (std::memory_order_relaxed))
            allocations.fetch_add (1, std::memory_order_relaxed);

        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }
}

void* operator new (std::size_t size)                                 { return allocate (size); }
void* operator new[] (std::size_t size)                               { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept                               { std::free (p); }
void operator delete[] (void* p) noexcept                             { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                  { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                { std::free (p); }

namespace ostrel
{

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

        counting.store (true);
        allocations.store (0);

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

        counting.store (false);
        return allocations.load();
    }
}

TEST (RealtimeSafety, ProcessingNeverAllocates)
{
    for (auto scenario : { Scenario { "stereo, HQ off", 2, false, false }, Scenario { "stereo, HQ on", 2, true, false },
                           Scenario { "stereo, HQ toggled", 2, false, true }, Scenario { "mono, HQ off", 1, false, false },
                           Scenario { "mono, HQ on", 1, true, false }, Scenario { "mono, HQ toggled", 1, true, true } })
        EXPECT_EQ (countAllocationsWhileProcessing (scenario), 0) << scenario.what;
}

TEST (RealtimeSafety, TheCounterSeesAllocations)
{
    // Guards the guard: a replaced operator new that never counted would let
    // every allocation through unnoticed.
    counting.store (true);
    allocations.store (0);
    auto text = std::make_unique<juce::String> ("an allocation");
    counting.store (false);
    EXPECT_GT (allocations.load(), 0);
}

} // namespace ostrel
