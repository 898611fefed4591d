#include "ScopedDrawing.h"

#if VELMORA_CHECK_DRAWING
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#endif

namespace shared
{
#if VELMORA_CHECK_DRAWING
namespace
{
// The thread that is drawing, or no thread; single atomic, compared and
// exchanged, so that of two threads starting at once one sees the other.
std::atomic<std::thread::id> drawingThread {};
thread_local int nestedDrawings = 0;

[[noreturn]] void failTwoThreadsDrawing (std::thread::id other)
{
    std::ostringstream message;
    message << "velmora: thread " << std::this_thread::get_id() << " started drawing while thread " << other
            << " was drawing; the framework's font caches allow one drawing thread at a time\n";
    std::fputs (message.str().c_str(), stderr);
    std::abort();
}
}  // namespace

ScopedDrawing::ScopedDrawing() noexcept
{
    if (nestedDrawings++ > 0)
        return;

    auto idle = std::thread::id {};
    if (! drawingThread.compare_exchange_strong (idle, std::this_thread::get_id()))
        failTwoThreadsDrawing (idle);
}

ScopedDrawing::~ScopedDrawing()
{
    if (--nestedDrawings == 0)
        drawingThread.store (std::thread::id {});
}
#else
ScopedDrawing::ScopedDrawing() noexcept = default;
ScopedDrawing::~ScopedDrawing() = default;
#endif
}  // namespace shared
