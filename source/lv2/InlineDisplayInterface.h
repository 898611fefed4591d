#pragma once

// The parts of the LV2 inline-display extension that Velmora uses: the
// interface a host asks for through extension_data, the image it draws in
// its mixer strip, and the feature it gives at instantiation to be asked
// for a redraw. Declared here from the published layout; the order of every
// field is part of that layout and must not change.

#include <cstdint>

namespace lv2inline
{
constexpr const char* kInterfaceUri = "http://harrisonconsoles.com/lv2/inlinedisplay#interface";
constexpr const char* kQueueDrawUri = "http://harrisonconsoles.com/lv2/inlinedisplay#queue_draw";

/** An image in the host's drawing library's layout: 32-bit ARGB, alpha
    premultiplied, one native-endian word per pixel, rows `stride` bytes
    apart. The data stays the plug-in's until its next render or cleanup. */
struct ImageSurface
{
    unsigned char* data;
    int width;
    int height;
    int stride;
};

/** Answered through extension_data. `render` runs outside the audio thread
    (the host's user-interface thread): an image at most `width` wide and
    `maxHeight` high, or null. */
struct Interface
{
    ImageSurface* (*render) (void* instance, std::uint32_t width, std::uint32_t maxHeight);
};

/** The host's feature: `queueDraw (handle)` asks, from run(), for a render
    at a later time. */
struct QueueDraw
{
    void* handle;
    void (*queueDraw) (void* handle);
};
}  // namespace lv2inline
