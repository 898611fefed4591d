/*
 * Opens a plug-in's editor the way a Linux host does: it creates an X window sized from the view,
 * attaches the view to it, and hands the view a HostFrame. HostFrame resizes that window and acts
 * as the run loop where the plug-in registers file descriptors and timers. The order is fixed: the
 * constructor sets up the window and frame, runFor drives the plug-in's callbacks, coloursShown
 * samples what was drawn, and the destructor detaches the view before closing the window. Parts
 * keeps every Xlib type and the frame out of the header.
 */
#include "PlainEditorWindow.h"

#include <pluginterfaces/gui/iplugview.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <set>
#include <utility>
#include <vector>

namespace Steinberg
{
// Gives storage to the iid constants of these interfaces, which queryInterface and the plug-in's
// own queries compare against.
DEF_CLASS_IID (IPlugView)
DEF_CLASS_IID (IPlugFrame)

namespace Linux
{
DEF_CLASS_IID (IEventHandler)
DEF_CLASS_IID (ITimerHandler)
DEF_CLASS_IID (IRunLoop)
}  // namespace Linux
}  // namespace Steinberg

namespace plain_host
{
using namespace Steinberg;
using Clock = std::chrono::steady_clock;

namespace
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"  // released, never deleted through a base

// The host's side of the view: the frame that resizes the host's window,
// and the run loop that the plug-in registers its descriptors and timers
// with. Owned by the window; the plug-in's references only count.
class HostFrame final : public IPlugFrame, public Linux::IRunLoop
{
public:
    HostFrame (::Display* d, ::Window w) : display (d), window (w) {}

    // An FUnknown request is answered with the IPlugFrame pointer, so both identity queries return
    // the same address.
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            return answer (static_cast<IPlugFrame*> (this), obj);

        if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
            return answer (static_cast<Linux::IRunLoop*> (this), obj);

        *obj = nullptr;
        return kNoInterface;
    }

    // Only a count: the frame is owned by the window's unique_ptr, so a release down to zero
    // deletes nothing.
    uint32 PLUGIN_API addRef() override { return (uint32) ++references; }
    uint32 PLUGIN_API release() override { return (uint32) --references; }

    // Each side is clamped to at least 1 because X rejects zero-sized windows. XSync makes sure
    // the server has applied the new size before the view's onSize runs.
    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* size) override
    {
        if (view == nullptr || size == nullptr)
            return kInvalidArgument;

        XResizeWindow (display, window, (unsigned) std::max (1, size->getWidth()), (unsigned) std::max (1, size->getHeight()));
        XSync (display, False);
        return view->onSize (size);
    }

    // Duplicate pairs are kept, so the same descriptor can be polled more than once per pass.
    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        handlers.emplace_back (handler, fd);
        return kResultOk;
    }

    // Removes every pair for this handler, whatever descriptor it was registered with.
    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        std::erase_if (handlers, [handler] (const auto& h) { return h.first == handler; });
        return kResultOk;
    }

    // The first firing comes one interval after registration, because last starts at now.
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        timers.push_back ({ handler, std::chrono::milliseconds (milliseconds), Clock::now() });
        return kResultOk;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        std::erase_if (timers, [handler] (const auto& t) { return t.handler == handler; });
        return kResultOk;
    }

    // poll waits at most 5 ms, so timers are checked about every 5 ms even when no descriptor is
    // ready. With no handlers, poll on zero descriptors just sleeps for that time.
    void runFor (std::chrono::milliseconds time)
    {
        for (const auto end = Clock::now() + time; Clock::now() < end;)
        {
            // Copies: a handler may register or unregister others.
            const auto waiting = handlers;
            std::vector<pollfd> fds;
            for (const auto& h : waiting)
                fds.push_back ({ h.second, POLLIN, 0 });

            ::poll (fds.data(), fds.size(), 5);

            // A handler removed by an earlier callback in this same pass is skipped, because
            // isRegistered checks the live list and not the copy.
            for (size_t i = 0; i < fds.size(); ++i)
                if ((fds[i].revents & POLLIN) != 0 && isRegistered (waiting[i]))
                    waiting[i].first->onFDIsSet (waiting[i].second);

            for (auto* handler : dueTimers())
                handler->onTimer();
        }
    }

    // Starts at 1 for the window's own reference.
    int references = 1;

private:
    struct Timer
    {
        Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point last;
    };

    template <typename Interface>
    tresult answer (Interface* object, void** obj)
    {
        addRef();
        *obj = object;
        return kResultOk;
    }

    // Matches on both the handler and the descriptor.
    bool isRegistered (const std::pair<Linux::IEventHandler*, Linux::FileDescriptor>& h) const
    {
        return std::find (handlers.begin(), handlers.end(), h) != handlers.end();
    }

    // A due timer restarts from the moment it is checked, not from its last deadline. For example,
    // a 16 ms timer found due at 19 ms next fires at 35 ms or later.
    std::vector<Linux::ITimerHandler*> dueTimers()
    {
        std::vector<Linux::ITimerHandler*> due;
        for (auto& t : timers)
            if (Clock::now() - t.last >= t.interval)
            {
                t.last = Clock::now();
                due.push_back (t.handler);
            }
        return due;
    }

    ::Display* display;
    ::Window window;
    std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> handlers;
    std::vector<Timer> timers;
};

#pragma GCC diagnostic pop
}  // namespace

struct EditorWindow::Parts
{
    ::Display* display = nullptr;
    ::Window window = 0;
    std::unique_ptr<HostFrame> frame;
    IPlugView* view = nullptr;
    bool attached = false;
    std::string error;
};

// On any failure the constructor stops early and leaves error set. A window is never made without
// a view, and the frame is never made without a window.
EditorWindow::EditorWindow (Vst::IEditController& controller) : parts (std::make_unique<Parts>())
{
    auto& p = *parts;
    p.display = XOpenDisplay (nullptr);
    if (p.display == nullptr)
    {
        p.error = "no X display (run under tests/support/with-xvfb.sh)";
        return;
    }

    p.view = controller.createView (Vst::ViewType::kEditor);
    if (p.view == nullptr)
    {
        p.error = "the controller made no editor view";
        return;
    }

    ViewRect size;
    p.view->getSize (&size);
    const auto screen = DefaultScreen (p.display);
    // Sized from the view's own getSize, since the plug-in may not resize until it is attached.
    p.window = XCreateSimpleWindow (p.display, RootWindow (p.display, screen), 40, 40,
                                    (unsigned) std::max (1, size.getWidth()), (unsigned) std::max (1, size.getHeight()),
                                    0, BlackPixel (p.display, screen), BlackPixel (p.display, screen));
    XMapWindow (p.display, p.window);
    XSync (p.display, False);

    // The frame is set before attached, so the plug-in can already query the run loop while it
    // attaches.
    p.frame = std::make_unique<HostFrame> (p.display, p.window);
    p.view->setFrame (p.frame.get());
    // The X window id is passed as the pointer value itself.
    p.attached = p.view->attached (reinterpret_cast<void*> (p.window), kPlatformTypeX11EmbedWindowID) == kResultOk;
    if (! p.attached)
        p.error = "the view would not attach to an X window";
}

// Teardown runs in reverse: removed only if attached succeeded, then the frame is cleared and the
// view released. The X window goes only after that. The frame is freed last, as a member, after
// the view has let go of it.
EditorWindow::~EditorWindow()
{
    auto& p = *parts;
    if (p.view != nullptr)
    {
        if (p.attached)
            p.view->removed();
        p.view->setFrame (nullptr);
        p.view->release();
    }

    if (p.display != nullptr)
    {
        if (p.window != 0)
            XDestroyWindow (p.display, p.window);
        XCloseDisplay (p.display);
    }
}

const std::string& EditorWindow::error() const
{
    return parts->error;
}

// Does nothing when construction stopped before the frame existed.
void EditorWindow::runFor (int milliseconds)
{
    if (parts->frame != nullptr)
        parts->frame->runFor (std::chrono::milliseconds (milliseconds));
}

unsigned long EditorWindow::windowId() const
{
    return parts->window;
}

// Samples every second pixel in each direction. A 100×60 window gives 50×30 = 1500 samples.
int EditorWindow::coloursShown() const
{
    auto& p = *parts;
    if (p.display == nullptr || p.window == 0)
        return 0;

    XWindowAttributes attributes {};
    XGetWindowAttributes (p.display, p.window, &attributes);
    auto* image = XGetImage (p.display, p.window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;

    std::set<unsigned long> colours;
    for (int y = 0; y < attributes.height; y += 2)
        for (int x = 0; x < attributes.width; x += 2)
            colours.insert (XGetPixel (image, x, y));

    XDestroyImage (image);
    return (int) colours.size();
}
}  // namespace plain_host
