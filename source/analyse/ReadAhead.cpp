#include "ReadAhead.h"

namespace analyse
{
ReadAhead::ReadAhead (SNDFILE* f, int channels, sf_count_t frames) : file (f), blockFrames (frames)
{
    for (auto& slot : slots)
        slot.frames.resize ((size_t) (frames * channels));

    reader = std::thread ([this] { decode(); });
}

ReadAhead::~ReadAhead()
{
    {
        const std::scoped_lock guard (lock);
        stopping = true;
    }

    changed.notify_all();
    reader.join();
}

// Fills the free slots in turn until the file ends, fails or the reader is
// stopped.
void ReadAhead::decode()
{
    for (int write = 0;; write = (write + 1) % kSlots)
    {
        {
            std::unique_lock guard (lock);
            changed.wait (guard, [this] { return stopping || filled < kSlots; });

            if (stopping)
                return;
        }

        auto& slot = slots[write];
        slot.count = sf_readf_float (file, slot.frames.data(), blockFrames);
        slot.error = sf_error (file) != SF_ERR_NO_ERROR ? sf_strerror (file) : "";
        const auto last = slot.count <= 0 || ! slot.error.empty();

        {
            const std::scoped_lock guard (lock);
            ++filled;
        }

        changed.notify_all();

        if (last)
            return;
    }
}

ReadAhead::Block ReadAhead::next()
{
    std::unique_lock guard (lock);

    // The block handed out before is done with: its slot is free again.
    if (holding)
    {
        --filled;
        holding = false;
        changed.notify_all();
    }

    changed.wait (guard, [this] { return filled > 0; });
    const auto& slot = slots[nextToTake];
    nextToTake = (nextToTake + 1) % kSlots;
    holding = true;
    return { slot.frames.data(), slot.count, slot.error };
}
}  // namespace analyse
