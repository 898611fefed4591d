// Counts every heap allocation made while processBlock runs: global operator
// new is replaced in this executable, and under AddressSanitizer its malloc
// hook sees every malloc as well.
#include "EngineHarness.h"
#include "dsp/MeterEngine.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime's allocator interface.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));
#define VELMORA_COUNT_MALLOC 1
#endif

namespace
{
// Only this test's thread counts: the framework's timer thread allocates too.
thread_local bool counting = false;
std::atomic<long> allocations { 0 };

void noteAllocation() noexcept
{
    if (counting)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

void* allocate (std::size_t size)
{
    noteAllocation();
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    const auto a = (std::size_t) alignment;
    if (auto* p = std::aligned_alloc (a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#if VELMORA_COUNT_MALLOC
extern "C" void velmoraMallocHook (const volatile void*, std::size_t)
{
    noteAllocation();
}
extern "C" void velmoraFreeHook (const volatile void*) {}
#endif

namespace
{
// The seconds a programme track holds (copied after counting, since a copy allocates).
size_t secondsTracked (const ProgrammeTrack& track)
{
    std::vector<ProgrammeTrack::Entry> entries;
    auto full = false;
    track.copy (entries, full);
    return entries.size();
}

// Blocks of every kind the host can send, prepared before counting starts.
TEST (RealTime, ProcessBlockNeverAllocates)
{
#if VELMORA_COUNT_MALLOC
    __sanitizer_install_malloc_and_free_hooks (velmoraMallocHook, velmoraFreeHook);
#endif

    for (const auto& set : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), juce::AudioChannelSet::create5point1() })
    {
        const auto numChannels = set.size();
        VelmoraAudioProcessor p;
        harness::FakePlayHead playHead;
        p.setPlayHead (&playHead);
        ASSERT_TRUE (harness::prepareBus (p, set));
        auto* resetOnPlay = p.parameters.getParameter ("lufs_autoreset");
        resetOnPlay->setValueNotifyingHost (1.0f);

        const auto programme = signals::noise (48000 * 2, 9);
        juce::AudioBuffer<float> block (numChannels, 4096);
        juce::AudioBuffer<float> empty (numChannels, 0);
        juce::AudioBuffer<float> noChannels (0, 512);
        juce::MidiBuffer midi;

        // Sanity check of the counter itself.
        counting = true;
        {
            auto probe = std::make_unique<int> (1);
            (void) probe;
        }
        counting = false;
        ASSERT_GE (allocations.exchange (0), 1);

        counting = true;
        size_t offset = 0;

        // RESET and the transport now and then, then seconds without, in
        // which the programme track takes entries.
        for (int i = 0; i < 300; ++i)
        {
            const auto n = 1 + (i * 331) % 4096;  // odd sizes, up to 4096 frames
            block.setSize (numChannels, n, false, false, true);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int s = 0; s < n; ++s)
                    block.setSample (ch, s, programme[(offset + (size_t) s) % programme.size()]);

            offset += (size_t) n;

            if (i % 10 == 3 && i < 200)
                p.published().resetRequested = true;

            // The transport starts every 10 blocks, now and then unreported.
            playHead.playing = i % 10 >= 5 || i >= 195;
            playHead.reports = i % 37 != 0;

            p.processBlock (block, midi);

            if (i % 17 == 5)
                p.processBlock (empty, midi);

            if (i % 23 == 7)
                p.processBlock (noChannels, midi);
        }

        counting = false;
        EXPECT_EQ (allocations.exchange (0), 0) << numChannels << " channel(s)";
        EXPECT_GE (secondsTracked (p.published().programmeTrack()), 3u) << numChannels << " channel(s)";
    }
}
// The engine's surround road: blocks of any size, fewer channels than the
// bus has, restarts and readings, and seconds of programme track, prepared
// before counting starts.
TEST (RealTime, TheSurroundRoadNeverAllocates)
{
#if VELMORA_COUNT_MALLOC
    __sanitizer_install_malloc_and_free_hooks (velmoraMallocHook, velmoraFreeHook);
#endif

    for (const auto& weights : { std::vector { 1.0, 1.0, 1.0, 0.0, 1.41, 1.41 }, std::vector { 1.0, 1.0, 1.0, 0.0, 1.41, 1.41, 1.0, 1.0 } })
    {
        MeterEngine engine;
        engine.prepareForBus (48000.0, weights);
        const auto programme = signals::noise (48000 * 2, 5);
        std::vector<const float*> channels (weights.size());

        counting = true;
        size_t offset = 0;

        for (int i = 0; i < 400; ++i)
        {
            const auto n = 1 + (i * 331) % 4096;
            offset = (offset + (size_t) n) % (programme.size() - 4096);

            for (size_t c = 0; c < channels.size(); ++c)
                channels[c] = programme.data() + (offset + 97 * c) % 4096;

            if (i % 10 == 3 && i < 300)
                engine.restart();

            if (engine.processBus (channels.data(), i % 13 == 5 ? 2 : (int) channels.size(), n))
                (void) engine.takeSnapshot();
        }

        counting = false;
        EXPECT_EQ (allocations.exchange (0), 0) << weights.size() << " channels";
        EXPECT_GE (secondsTracked (engine.programmeTrack()), 3u) << weights.size() << " channels";
    }
}
}  // namespace
