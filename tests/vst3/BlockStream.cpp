/*
 * A byte vector as an IBStream: reads, writes, seeks and size changes all work on data and one
 * position. A plain stream refuses ISizeableStream, so the plug-in takes the path it uses with
 * hosts that lack it.
 */
#include "BlockStream.h"

#include <algorithm>
#include <cstring>

namespace plain_host
{
using namespace Steinberg;

BlockStream::BlockStream (std::vector<std::uint8_t> initialBytes, Kind kindToUse)
    : data (std::move (initialBytes)), kind (kindToUse)
{
}

tresult PLUGIN_API BlockStream::queryInterface (const TUID iid, void** obj)
{
    // A refused query must also clear obj; every other interface goes to the base.
    if (kind == Kind::plain && FUnknownPrivate::iidEqual (iid, ISizeableStream::iid))
    {
        *obj = nullptr;
        return kNoInterface;
    }

    return BlockStreamBase::queryInterface (iid, obj);
}

tresult PLUGIN_API BlockStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    // After a seek past the end the position may exceed the size; available is then zero, not a
    // wrapped subtraction.
    const auto available = data.size() - std::min (position, data.size());
    // A negative request reads nothing; asking for 100 bytes at position 90 of 95 reads 5.
    const auto count = std::min ((std::size_t) std::max (numBytes, 0), available);

    if (count > 0)
        std::memcpy (buffer, data.data() + position, count);

    position += count;

    if (numBytesRead != nullptr)
        *numBytesRead = (int32) count;

    // Reaching the end still reports success, with zero bytes read.
    return kResultTrue;
}

tresult PLUGIN_API BlockStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytes < 0)
        return kInvalidArgument;

    const auto count = (std::size_t) numBytes;
    // Writing past the end grows the vector and zero-fills any gap a seek left; writing inside
    // overwrites and never shrinks.
    data.resize (std::max (data.size(), position + count));
    std::memcpy (data.data() + position, buffer, count);
    position += count;

    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;

    return kResultTrue;
}

tresult PLUGIN_API BlockStream::seek (int64 pos, int32 mode, int64* result)
{
    // Any mode other than set or current counts from the end.
    const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? (int64) position
                                                                  : (int64) data.size();
    const auto target = base + pos;

    if (target < 0)
        return kInvalidArgument;

    // A position past the end is allowed: reads then return nothing and writes extend the data.
    position = (std::size_t) target;

    if (result != nullptr)
        *result = target;

    return kResultTrue;
}

tresult PLUGIN_API BlockStream::tell (int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;

    *pos = (int64) position;
    return kResultTrue;
}

tresult PLUGIN_API BlockStream::getStreamSize (int64& size)
{
    size = (int64) data.size();
    return kResultTrue;
}

tresult PLUGIN_API BlockStream::setStreamSize (int64 size)
{
    if (size < 0)
        return kInvalidArgument;

    // The position is left as it is, so it may now lie past the new end.
    data.resize ((std::size_t) size);
    return kResultTrue;
}
}  // namespace plain_host
