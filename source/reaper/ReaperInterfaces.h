#pragma once

// The parts of REAPER's binary interface for VST3 plug-ins that Velmora uses:
// the embedded-UI interface on the edit controller, the host application
// interface, and the bitmap and size-hint records of an embedded paint.
// Declared here from the published layout; the order of every virtual
// function and field is part of that layout and must not change.

#include <pluginterfaces/base/funknown.h>

#include <cstdint>

namespace reaper
{
using TPtrInt = Steinberg::TPtrInt;  // unsigned, pointer-sized
using INT_PTR = std::intptr_t;       // signed, pointer-sized

// Interfaces in the VST3 style are released, never deleted through a base
// pointer, so FUnknown has no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

/** Asked for on the plug-in's edit controller. */
class IReaperUIEmbedInterface : public Steinberg::FUnknown
{
public:
    /** One embedded-UI message; parm2 and parm3 depend on the message. */
    virtual TPtrInt PLUGIN_API embed_message (int message, TPtrInt parm2, TPtrInt parm3) = 0;

protected:
    ~IReaperUIEmbedInterface() = default;
};

/** Asked for on the host context that the plug-in is initialised with. */
class IReaperHostApplication : public Steinberg::FUnknown
{
public:
    /** An API function by name, or null. */
    virtual void* PLUGIN_API getReaperApi (const char* name) = 0;

    /** 1 track, 2 take, 3 project, 4 effect processor, 5 track channel; or null. */
    virtual void* PLUGIN_API getReaperParent (Steinberg::uint32 what) = 0;

    virtual void* PLUGIN_API reaperExtended (Steinberg::uint32 call, void* parm1, void* parm2, void* parm3) = 0;

protected:
    ~IReaperHostApplication() = default;
};

#pragma GCC diagnostic pop

// Interface identifiers: four 32-bit words, laid out big-endian on Linux.
inline constexpr Steinberg::TUID iidReaperUIEmbedInterface = INLINE_UID (0x049BF9E7, 0xBC74EAD0, 0xC4101E86, 0x7F725981);
inline constexpr Steinberg::TUID iidReaperHostApplication = INLINE_UID (0x79655E36, 0x77EE4267, 0xA573FEF7, 0x4912C27C);

/** The bitmap REAPER hands to a paint request. Pixels are 32-bit
    A << 24 | R << 16 | G << 8 | B; rows are getRowSpan() pixels apart. */
class REAPER_FXEMBED_IBitmap
{
public:
    virtual ~REAPER_FXEMBED_IBitmap() = default;
    virtual unsigned int* getBits() = 0;
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    virtual int getRowSpan() = 0;
    virtual bool isFlipped() = 0;
    virtual bool resize (int w, int h) = 0;
    virtual void* getDC() = 0;
    virtual INT_PTR Extended (int id, void* data) = 0;
};

/** Answered by Extended: the advisory scale in 24.8 fixed point, 0 or less for none. */
inline constexpr int REAPER_FXEMBED_EXT_GET_ADVISORY_SCALING = 0x2003;

/** Filled in for REAPER_FXEMBED_WM_GETMINMAXINFO. */
struct REAPER_FXEMBED_SizeHints
{
    int preferred_aspect;  // 16.16 fixed point, 0 = none
    int minimum_aspect;    // 16.16 fixed point, 0 = none
    int reserved[4];       // the host's own; left as they are
    int min_width, min_height;
    int max_width, max_height;
};

/** The draw-info record of a paint request; its contents are not read. */
struct REAPER_FXEMBED_DrawInfo;

// Embedded-UI messages.
inline constexpr int REAPER_FXEMBED_WM_IS_SUPPORTED = 0x0000;
inline constexpr int REAPER_FXEMBED_WM_CREATE = 0x0001;
inline constexpr int REAPER_FXEMBED_WM_DESTROY = 0x0002;
inline constexpr int REAPER_FXEMBED_WM_PAINT = 0x000F;
inline constexpr int REAPER_FXEMBED_WM_SETCURSOR = 0x0020;
inline constexpr int REAPER_FXEMBED_WM_GETMINMAXINFO = 0x0024;
inline constexpr int REAPER_FXEMBED_WM_MOUSEMOVE = 0x0200;
inline constexpr int REAPER_FXEMBED_WM_LBUTTONDOWN = 0x0201;
inline constexpr int REAPER_FXEMBED_WM_LBUTTONUP = 0x0202;
inline constexpr int REAPER_FXEMBED_WM_LBUTTONDBLCLK = 0x0203;
inline constexpr int REAPER_FXEMBED_WM_RBUTTONDOWN = 0x0204;
inline constexpr int REAPER_FXEMBED_WM_MOUSEWHEEL = 0x020A;

// REAPER API functions, as getReaperApi returns them.
struct MediaTrack;
using TrackFX_GetCount = int (*) (MediaTrack*);
using TrackFX_GetRecCount = int (*) (MediaTrack*);
using TrackFX_GetNamedConfigParm = bool (*) (MediaTrack*, int fx, const char* name, char* buffer, int bufferSize);
using TrackFX_Show = void (*) (MediaTrack*, int index, int showFlag);

inline constexpr int kRecordInputFxBase = 0x1000000;  // record-input effects: base + index
inline constexpr int kShowFloatingWindow = 3;         // TrackFX_Show flag
}  // namespace reaper
