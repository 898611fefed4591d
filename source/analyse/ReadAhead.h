#pragma once

#include <sndfile.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace analyse
{
// Decodes an open file on a thread of its own, a few blocks ahead of the
// thread that measures them, so that decoding and measuring overlap. The
// file is the reader's alone until the ReadAhead is gone.
class ReadAhead
{
public:
    ReadAhead (SNDFILE* file, int channels, sf_count_t blockFrames);
    ~ReadAhead();

    ReadAhead (const ReadAhead&) = delete;
    ReadAhead& operator= (const ReadAhead&) = delete;

    // The next block of interleaved frames, valid until the next call: its
    // length (0 at the end of the file), or the decoder's error text
    // (error not empty) where decoding failed.
    struct Block
    {
        const float* frames = nullptr;
        sf_count_t count = 0;
        std::string error;
    };

    Block next();

private:
    static constexpr int kSlots = 8;

    struct Slot
    {
        std::vector<float> frames;
        sf_count_t count = 0;
        std::string error;
    };

    void decode();

    SNDFILE* file;
    sf_count_t blockFrames;
    Slot slots[kSlots];
    std::mutex lock;
    std::condition_variable changed;
    int filled = 0;        // slots decoded and not yet handed back
    int nextToTake = 0;    // the slot next() hands out next
    bool holding = false;  // whether the measuring thread holds the slot before nextToTake
    bool stopping = false;
    std::thread reader;
};
}  // namespace analyse
