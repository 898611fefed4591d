#pragma once

#include <pluginterfaces/base/funknownimpl.h>
#include <pluginterfaces/base/ibstream.h>

#include <cstdint>
#include <vector>

namespace plain_host
{
// An IBStream over a byte vector, as hosts hand saved states to a plug-in.
// A sizeable stream also answers ISizeableStream, which some hosts offer and
// others do not; the plug-in reads the two kinds along different paths.
using BlockStreamBase = Steinberg::U::ImplementsNonDestroyable<
    Steinberg::U::Directly<Steinberg::IBStream, Steinberg::ISizeableStream>>;

class BlockStream final : public BlockStreamBase
{
public:
    enum class Kind
    {
        sizeable,
        plain
    };

    explicit BlockStream (std::vector<std::uint8_t> initialBytes = {}, Kind kindToUse = Kind::sizeable);

    const std::vector<std::uint8_t>& bytes() const { return data; }
    void rewind() { position = 0; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;

    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override;
    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64 size) override;

private:
    std::vector<std::uint8_t> data;
    std::size_t position = 0;
    Kind kind;
};
}  // namespace plain_host
