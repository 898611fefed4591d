// The inline display's threads as a mixer-strip host runs them: its audio
// thread runs the instance without pause, while its user-interface thread
// renders the strip, opens the plug-in's window (an LV2 UI in an X window of
// the host's), idles it until it has painted, closes it and renders on. The
// framework makes that thread its message thread while the window is open;
// only that thread may draw. And a JACK host cancelling its audio thread
// within run(). Run under Xvfb, with the drawing guard's check (test builds)
// and under ThreadSanitizer (tools/test.sh's tsan run).
#include "LilvHost.h"

#include <gtest/gtest.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <chrono>
#include <ctime>
#include <dlfcn.h>
#include <pthread.h>
#include <thread>

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
const std::string kBundle { VELMORA_LV2_BUNDLE };
const std::string kUri { "urn:ferrovane:velmora" };

/** The plug-in's UI descriptor, from the binary the description names. */
const LV2UI_Descriptor* uiDescriptorOf (lilvhost::Host& host, std::string& uiUri)
{
    auto* uis = lilv_plugin_get_uis (host.description());
    const LV2UI_Descriptor* found = nullptr;
    LILV_FOREACH (uis, i, uis)
    {
        const auto* ui = lilv_uis_get (uis, i);
        auto* path = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_binary_uri (ui)), nullptr);
        auto* library = dlopen (path, RTLD_NOW | RTLD_LOCAL);
        lilv_free (path);
        if (library == nullptr)
            continue;

        const auto entry = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor"));
        for (std::uint32_t index = 0; entry != nullptr && found == nullptr; ++index)
        {
            const auto* d = entry (index);
            if (d == nullptr)
                break;
            if (std::string (d->URI) == lilv_node_as_uri (lilv_ui_get_uri (ui)))
            {
                found = d;
                uiUri = d->URI;
            }
        }
    }
    lilv_uis_free (uis);
    return found;
}

/** The pixels of the host's window that are not its black background. */
int paintedPixels (Display* display, Window window, int w, int h)
{
    auto* image = XGetImage (display, window, 0, 0, (unsigned) w, (unsigned) h, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    int painted = 0;
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2)
            painted += (XGetPixel (image, x, y) & 0xffffff) != 0 ? 1 : 0;
    XDestroyImage (image);
    return painted;
}

TEST (InlineDisplayThreads, RenderAndTheWindowTakeTurnsOnTheHostsUserInterfaceThread)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no X display (run under tests/support/with-xvfb.sh)";

    lilvhost::Host host { kBundle, kUri };
    ASSERT_TRUE (host.loaded());
    host.activate();

    std::string uiUri;
    const auto* ui = uiDescriptorOf (host, uiUri);
    ASSERT_NE (ui, nullptr) << "no UI in the bundle's binary";
    ASSERT_NE (ui->extension_data, nullptr);
    const auto* idle = static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface));
    ASSERT_NE (idle, nullptr);

    std::atomic<bool> playing { true };
    std::thread audio ([&] {
        for (int b = 0; playing; ++b)
        {
            host.runTone (0.05 * (1.0 + 0.8 * std::sin (b * 0.07)));
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    const auto parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 800, 500, 0, 0, 0);
    XMapWindow (display, parent);
    XSync (display, False);

    const auto renderStrip = [&] {
        const auto* surface = host.render (120, 60);
        ASSERT_NE (surface, nullptr);
        ASSERT_EQ (surface->width, 120);
    };

    for (int i = 0; i < 20; ++i)
    {
        renderStrip();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    lilvhost::UridMap& urids = host.uridMap();
    const LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, host.handle() };
    const LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (parent) };
    const LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
    const LV2_Feature idleFeature { LV2_UI__idleInterface, nullptr };
    const LV2_Feature* uiFeatures[] { &instanceAccess, &parentFeature, &mapFeature, &idleFeature, nullptr };

    LV2UI_Widget widget = nullptr;
    auto* window = ui->instantiate (
        ui, kUri.c_str(), kBundle.c_str(), [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {},
        nullptr, &widget, uiFeatures);
    ASSERT_NE (window, nullptr);

    int painted = 0;
    for (int i = 0; i < 150 && painted == 0; ++i)
    {
        idle->idle (window);
        renderStrip();
        XSync (display, False);
        if (i % 10 == 9)
            painted = paintedPixels (display, parent, 640, 360);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    for (int i = 0; i < 30; ++i)
    {
        idle->idle (window);
        renderStrip();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    EXPECT_GT (painted, 1000) << "the window did not paint";

    ui->cleanup (window);
    for (int i = 0; i < 20; ++i)
    {
        renderStrip();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    playing = false;
    audio.join();
    XDestroyWindow (display, parent);
    XCloseDisplay (display);
}

// JACK cancels a client's audio thread asynchronously when the client is
// deactivated, wherever the thread is, also within a run() that is late;
// unwound midway, the plug-in's code stops the host with std::terminate at
// the first function that may not throw (jalv did, now and then, at its exit).
// The wrapper holds the cancellation off until run() has returned. The host
// here cancels its audio thread while run() is calling it back: the inline
// display's request for a redraw, which waits for the cancellation and a
// little longer before it returns.
enum CancelStep : int
{
    running,
    inRun,
    cancelled,
    returnedAfterCancel
};

struct CancelledAudio
{
    lilvhost::Host& host;
    std::atomic<int> step { running };
    std::atomic<bool> stop { false };
    std::atomic<bool> leftItsLoop { false };  // ended by itself, not cancelled
};

/** A JACK client's audio thread: cancellable anywhere, as JACK sets its own up. */
void* runTonesCancellably (void* arg)
{
    pthread_setcanceltype (PTHREAD_CANCEL_ASYNCHRONOUS, nullptr);
    auto& audio = *static_cast<CancelledAudio*> (arg);
    while (! audio.stop)
        audio.host.runTone (0.5);
    audio.leftItsLoop = true;
    return nullptr;
}

TEST (InlineDisplayThreads, AHostsCancellationOfItsAudioThreadWaitsUntilRunHasReturned)
{
    lilvhost::Host host { kBundle, kUri };
    ASSERT_TRUE (host.loaded());
    host.activate();

    CancelledAudio shared { host };
    host.onQueueDraw = [&shared] {
        auto expected = (int) running;
        if (! shared.step.compare_exchange_strong (expected, inRun))
            return;
        for (int i = 0; i < 5000 && shared.step.load() != cancelled; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        if (shared.step.load() == cancelled)
            shared.step = returnedAfterCancel;
    };

    pthread_t audio {};
    ASSERT_EQ (pthread_create (&audio, nullptr, runTonesCancellably, &shared), 0);

    for (int i = 0; i < 5000 && shared.step.load() != inRun; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    const auto reachedRun = shared.step.load() == inRun;
    if (reachedRun)
    {
        shared.step = cancelled;
        pthread_cancel (audio);
    }
    else
        shared.stop = true;

    // (pthread_join's result does not tell: glibc leaves it null when the
    // cancellation takes effect as the wrapper enables it again.)
    timespec deadline {};
    clock_gettime (CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 20;
    if (pthread_timedjoin_np (audio, nullptr, &deadline) != 0)
    {
        shared.stop = true;
        pthread_join (audio, nullptr);
    }
    ASSERT_TRUE (reachedRun) << "the instance asked for no redraw";
    EXPECT_EQ (shared.step.load(), returnedAfterCancel) << "the cancellation unwound run() midway";
    EXPECT_FALSE (shared.leftItsLoop) << "the cancellation was lost";
}
}  // namespace
