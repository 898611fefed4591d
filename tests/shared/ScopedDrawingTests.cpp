// One thread draws at a time: the framework's font caches are not safe with
// two. Checked builds stop the program when a second thread starts drawing
// while another's drawing is under way; drawing nested on one thread, and
// threads taking turns, go on.
#include "shared/ScopedDrawing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
TEST (ScopedDrawing, NestedDrawingAndThreadsTakingTurnsGoOn)
{
    {
        const shared::ScopedDrawing outer;
        const shared::ScopedDrawing nested;
    }

    std::thread ([] {
        const shared::ScopedDrawing outer;
        const shared::ScopedDrawing nested;
    }).join();

    const shared::ScopedDrawing afterTheOtherThreadsTurn;
}

#if VELMORA_CHECK_DRAWING
// Starts drawing on this thread while another thread's drawing is under way
// (its nested one already over).
void drawWhileAnotherThreadDraws()
{
    std::atomic<bool> drawing { false };
    std::atomic<bool> done { false };
    std::thread other ([&] {
        const shared::ScopedDrawing outer;
        {
            const shared::ScopedDrawing nested;
        }
        drawing = true;
        while (! done)
            std::this_thread::yield();
    });

    while (! drawing)
        std::this_thread::yield();

    {
        const shared::ScopedDrawing second;
    }
    done = true;
    other.join();
}

TEST (ScopedDrawingDeathTest, ASecondThreadStartingToDrawStopsTheProgram)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_DEATH (drawWhileAnotherThreadDraws(), "started drawing while thread [0-9]+ was drawing");
}
#endif
}  // namespace
