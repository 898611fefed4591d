#pragma once

namespace shared
{
/** Marks a stretch of drawing (fonts, text, images) on the calling thread.

    The framework's font and typeface caches are not safe when two threads
    draw at the same time, so the project draws on one thread at a time:
    every place it draws (the window, the dial and the graph, REAPER's
    miniature, velmora-render's pictures, velmora-analyse's plots) holds one
    of these while it draws. Drawing nested on the same thread is fine.

    In debug and test builds (VELMORA_CHECK_DRAWING) a drawing that starts
    while another thread's is under way stops the program with a message on
    standard error; other builds check nothing. */
class ScopedDrawing
{
public:
    ScopedDrawing() noexcept;
    ~ScopedDrawing();

    ScopedDrawing (const ScopedDrawing&) = delete;
    ScopedDrawing& operator= (const ScopedDrawing&) = delete;
};
}  // namespace shared
