// REAPER's side of the embedded-UI conversation, at the binary interface: the
// built VST3 module is loaded with dlopen, initialised with a host context
// that answers REAPER's host interface, and driven through the embedded-UI
// interface that the edit controller hands out. The interfaces are declared
// here on their own, from REAPER's published layout, so that a change of
// order or type in the plug-in's declarations shows up as a failure.

#include "support/LocaleSwitches.h"
#include "vst3/PlainEditorWindow.h"
#include "vst3/PlainVst3Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace Steinberg;

// REAPER's published interfaces, as REAPER itself sees them. Their names match
// the plug-in's, as one program's would: the sanitiser checks calls across
// the module boundary by type name.
namespace reaper
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"  // released, never deleted through a base
class IReaperUIEmbedInterface : public FUnknown
{
public:
    virtual TPtrInt PLUGIN_API embed_message (int message, TPtrInt parm2, TPtrInt parm3) = 0;
};

class IReaperHostApplication : public FUnknown
{
public:
    virtual void* PLUGIN_API getReaperApi (const char* name) = 0;
    virtual void* PLUGIN_API getReaperParent (uint32 what) = 0;
    virtual void* PLUGIN_API reaperExtended (uint32 call, void*, void*, void*) = 0;
};
#pragma GCC diagnostic pop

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
    virtual std::intptr_t Extended (int id, void* data) = 0;
};
}  // namespace reaper

namespace
{
using EmbedInterface = reaper::IReaperUIEmbedInterface;
using ReaperHostInterface = reaper::IReaperHostApplication;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Four 32-bit words each, big-endian.
constexpr TUID kEmbedIid { 0x04, (char) 0x9B, (char) 0xF9, (char) 0xE7, (char) 0xBC, 0x74, (char) 0xEA, (char) 0xD0,
                           (char) 0xC4, 0x10, 0x1E, (char) 0x86, 0x7F, 0x72, 0x59, (char) 0x81 };
constexpr TUID kReaperHostIid { 0x79, 0x65, 0x5E, 0x36, 0x77, (char) 0xEE, 0x42, 0x67,
                                (char) 0xA5, 0x73, (char) 0xFE, (char) 0xF7, 0x49, 0x12, (char) 0xC2, 0x7C };

class Bitmap final : public reaper::REAPER_FXEMBED_IBitmap
{
public:
    Bitmap (int w, int h, int span, bool flip) : width (w), height (h), rowSpan (span), flipped (flip),
                                                 pixels ((size_t) std::max (span * h, 1), kUntouched) {}
    unsigned int* getBits() override { return pixels.data(); }
    int getWidth() override { return width; }
    int getHeight() override { return height; }
    int getRowSpan() override { return rowSpan; }
    bool isFlipped() override { return flipped; }
    bool resize (int, int) override { return false; }
    void* getDC() override { return nullptr; }
    std::intptr_t Extended (int id, void*) override { return id == kAdvisoryScaling ? advisoryScale : 0; }

    /** The smallest box around every pixel unlike the top-left one (the
        background): left, top, right, bottom, the last two exclusive. */
    std::array<int, 4> contentBounds() const
    {
        std::array<int, 4> box { width, height, 0, 0 };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (pixels[(size_t) (y * rowSpan + x)] != pixels[0])
                    box = { std::min (box[0], x), std::min (box[1], y), std::max (box[2], x + 1), std::max (box[3], y + 1) };
        return box;
    }

    static constexpr unsigned int kUntouched = 0x12345678;
    static constexpr int kAdvisoryScaling = 0x2003;
    int width, height, rowSpan;
    bool flipped;
    std::intptr_t advisoryScale = 0;  // 24.8 fixed point; 0 = none
    std::vector<unsigned int> pixels;
};

struct SizeHints
{
    int preferredAspect, minimumAspect;
    int reserved[4];
    int minWidth, minHeight, maxWidth, maxHeight;
};

enum Message
{
    isSupported = 0x0000,
    create = 0x0001,
    destroy = 0x0002,
    paint = 0x000F,
    setCursor = 0x0020,
    getMinMaxInfo = 0x0024,
    mouseMove = 0x0200,
    leftButtonDown = 0x0201,
    leftButtonUp = 0x0202,
    leftButtonDoubleClick = 0x0203,
    rightButtonDown = 0x0204,
    mouseWheel = 0x020A
};

//==============================================================================
// One track of the fake REAPER, with its API functions. The functions are
// plain C function pointers, so they reach the track through a global.
struct Track
{
    std::vector<std::string> effects;  // identifiers; "" cannot be read
    std::vector<std::string> recordEffects;
    std::vector<int> identsAsked;
    std::vector<std::pair<int, int>> shown;  // (index, flag)
};

Track* currentTrack = nullptr;

const std::string* identOf (int fx)
{
    auto& t = *currentTrack;
    if (fx >= 0x1000000 && (size_t) (fx - 0x1000000) < t.recordEffects.size())
        return &t.recordEffects[(size_t) (fx - 0x1000000)];
    if (fx >= 0 && (size_t) fx < t.effects.size())
        return &t.effects[(size_t) fx];
    return nullptr;
}

int trackFxGetCount (void*) { return (int) currentTrack->effects.size(); }
int trackFxGetRecCount (void*) { return (int) currentTrack->recordEffects.size(); }

bool trackFxGetNamedConfigParm (void*, int fx, const char* name, char* buffer, int size)
{
    currentTrack->identsAsked.push_back (fx);
    const auto* ident = identOf (fx);

    if (std::strcmp (name, "fx_ident") != 0 || ident == nullptr || ident->empty())
        return false;

    std::snprintf (buffer, (size_t) size, "%s", ident->c_str());
    return true;
}

void trackFxShow (void*, int index, int flag) { currentTrack->shown.emplace_back (index, flag); }

class FakeReaper final : public Vst::IHostApplication, public ReaperHostInterface
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (std::memcmp (iid, kReaperHostIid, sizeof (TUID)) == 0)
            return answer (static_cast<ReaperHostInterface*> (this), obj);

        if (FUnknownPrivate::iidEqual (iid, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            return answer (static_cast<Vst::IHostApplication*> (this), obj);

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return (uint32) ++references; }
    uint32 PLUGIN_API release() override { return (uint32) --references; }

    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        name[0] = 0;
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }

    void* PLUGIN_API getReaperApi (const char* name) override
    {
        const std::string n (name);
        if (n == missingFunction)
            return nullptr;
        if (n == "TrackFX_GetCount")
            return reinterpret_cast<void*> (&trackFxGetCount);
        if (n == "TrackFX_GetRecCount")
            return reinterpret_cast<void*> (&trackFxGetRecCount);
        if (n == "TrackFX_GetNamedConfigParm")
            return reinterpret_cast<void*> (&trackFxGetNamedConfigParm);
        if (n == "TrackFX_Show")
            return reinterpret_cast<void*> (&trackFxShow);
        return nullptr;
    }

    void* PLUGIN_API getReaperParent (uint32 what) override
    {
        return what == 1 && hasTrack ? currentTrack : nullptr;
    }

    void* PLUGIN_API reaperExtended (uint32, void*, void*, void*) override { return nullptr; }

    int references = 1;
    bool hasTrack = true;
    std::string missingFunction;

private:
    template <typename Interface>
    tresult answer (Interface* object, void** obj)
    {
        addRef();
        *obj = object;
        return kResultOk;
    }
};

#pragma GCC diagnostic pop

//==============================================================================
struct FakeReaperHost : testing::Test
{
    // The factory keeps the host context, so the host outlives the module.
    static void SetUpTestSuite()
    {
        reaperHost = new FakeReaper();
        module = new plain_host::Vst3Module (VELMORA_VST3_SHARED_OBJECT);
    }

    static void TearDownTestSuite()
    {
        delete module;
        delete reaperHost;
    }

    void SetUp() override
    {
        ASSERT_EQ (module->error(), "");
        currentTrack = &track;
        reaper.hasTrack = true;
        reaper.missingFunction.clear();
        instance.emplace (*module, *static_cast<Vst::IHostApplication*> (&reaper), nullptr);
        ASSERT_TRUE (instance->isValid());
        embed = queryEmbed (instance->editController());
        ASSERT_NE (embed, nullptr);
    }

    void TearDown() override
    {
        if (embed != nullptr)
            embed->release();
        instance.reset();
        currentTrack = nullptr;
    }

    static EmbedInterface* queryEmbed (FUnknown* object)
    {
        void* obj = reinterpret_cast<void*> (1);
        if (object->queryInterface (kEmbedIid, &obj) != kResultOk)
            return nullptr;
        return static_cast<EmbedInterface*> (obj);
    }

    TPtrInt send (int message, TPtrInt parm2 = 0, TPtrInt parm3 = 0) { return embed->embed_message (message, parm2, parm3); }

    TPtrInt sendPaint (Bitmap& bitmap)
    {
        static int drawInfo[8] {};
        return send (paint, reinterpret_cast<TPtrInt> (static_cast<reaper::REAPER_FXEMBED_IBitmap*> (&bitmap)), reinterpret_cast<TPtrInt> (&drawInfo));
    }

    inline static FakeReaper* reaperHost = nullptr;
    inline static plain_host::Vst3Module* module = nullptr;
    FakeReaper& reaper = *reaperHost;
    Track track;
    std::optional<plain_host::PluginInstance> instance;
    EmbedInterface* embed = nullptr;
};

//==============================================================================
TEST_F (FakeReaperHost, ControllerHandsOutOneLongLivedEmbedObjectAndKeepsReaperHostCounted)
{
    auto* again = queryEmbed (instance->editController());
    EXPECT_EQ (again, embed);
    again->release();

    void* obj = reinterpret_cast<void*> (1);
    EXPECT_NE (embed->queryInterface (FUnknown::iid, &obj), kResultOk);
    EXPECT_EQ (obj, nullptr);

    // The last reference REAPER gives back must not free the object: it lives
    // as long as the plug-in instance.
    embed->release();
    EXPECT_EQ (send (isSupported), 1u);
    embed->addRef();

    // The plug-in gives back every reference it took on REAPER's host object.
    embed->release();
    embed = nullptr;
    instance.reset();
    const auto before = reaper.references;
    instance.emplace (*module, *static_cast<Vst::IHostApplication*> (&reaper), nullptr);
    instance.reset();
    EXPECT_EQ (reaper.references, before);
}

TEST_F (FakeReaperHost, MessagesAnswerAsTheProtocolExpects)
{
    EXPECT_EQ (send (isSupported), 1u);

    for (int message : { (int) create, (int) destroy, (int) setCursor, (int) mouseMove, (int) leftButtonUp,
                         (int) leftButtonDoubleClick, (int) rightButtonDown, (int) mouseWheel, 0x7FFF, -1 })
        EXPECT_EQ (send (message, 1, 1), 0u) << "message " << message;

    SizeHints hints { 7, 8, { 96, 2, 3, 4 }, 1, 1, 1, 1 };
    EXPECT_EQ (send (getMinMaxInfo, 0, reinterpret_cast<TPtrInt> (&hints)), 1u);
    EXPECT_EQ (hints.preferredAspect, 0);
    EXPECT_EQ (hints.minimumAspect, 0);
    EXPECT_EQ (std::vector<int> (hints.reserved, hints.reserved + 4), (std::vector<int> { 96, 2, 3, 4 }));
    EXPECT_EQ (std::vector<int> ({ hints.minWidth, hints.minHeight, hints.maxWidth, hints.maxHeight }),
               (std::vector<int> { 40, 24, 1000, 1000 }));
    EXPECT_EQ (send (getMinMaxInfo, 0, 0), 0u);

    Bitmap bitmap (80, 40, 80, false);
    EXPECT_EQ (send (paint, 0, 1), 0u);
    EXPECT_EQ (send (paint, reinterpret_cast<TPtrInt> (static_cast<reaper::REAPER_FXEMBED_IBitmap*> (&bitmap)), 0), 0u);
    Bitmap empty (0, 40, 0, false);
    EXPECT_EQ (sendPaint (empty), 0u);
    EXPECT_EQ (bitmap.pixels, std::vector<unsigned int> (bitmap.pixels.size(), Bitmap::kUntouched));
}

TEST_F (FakeReaperHost, PaintFillsEveryRowOpaqueWithinItsSpanAndFlipsOnRequest)
{
    Bitmap upright (90, 50, 96, false), flipped (90, 50, 96, true);
    ASSERT_EQ (sendPaint (upright), 1u);
    ASSERT_EQ (sendPaint (flipped), 1u);

    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 96; ++x)
        {
            const auto pixel = upright.pixels[(size_t) (y * 96 + x)];
            if (x < 90)
                ASSERT_EQ (pixel >> 24, 0xffu) << x << "," << y;
            else
                ASSERT_EQ (pixel, Bitmap::kUntouched) << x << "," << y;

            // Silence both times: the same picture, upside down.
            ASSERT_EQ (flipped.pixels[(size_t) ((49 - y) * 96 + x)], pixel) << x << "," << y;
        }
}

TEST_F (FakeReaperHost, PaintLaysTheViewOutInLogicalPixelsOfTheAdvisoryScale)
{
    // 50 × 30 logical pixels are too small for a dial: the readout alone,
    // centred. Without the scale the larger bitmaps would show a dial too.
    Bitmap logical (50, 30, 50, false);
    ASSERT_EQ (sendPaint (logical), 1u);
    const auto expected = logical.contentBounds();
    ASSERT_LT (expected[0], expected[2]);

    for (auto [w, h, scale] : { std::array { 100, 60, 512 }, std::array { 75, 45, 384 } })
    {
        SCOPED_TRACE (testing::Message() << w << " x " << h << " at " << scale << " / 256");
        Bitmap scaled (w, h, w, false);
        scaled.advisoryScale = scale;
        ASSERT_EQ (sendPaint (scaled), 1u);

        const auto bounds = scaled.contentBounds();
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR (bounds[i], expected[i] * scale / 256.0, 2.0) << "edge " << i;
    }
}

// LUFS mode on the EBU +9 scale in REAPER's panels: the miniature draws the
// delivery target's band in its colour (the dark theme's), which VU mode
// never shows.
TEST_F (FakeReaperHost, PaintShowsTheLoudnessTargetChosenThroughTheController)
{
    const auto set = [this] (const std::string& title, double normalised) {
        for (const auto& p : instance->parameters())
            if (p.title == title)
                instance->setParameter (p.id, normalised);
    };
    const auto targetPixels = [this] {
        Bitmap bitmap (200, 80, 200, false);
        EXPECT_EQ (sendPaint (bitmap), 1u);
        int count = 0;
        for (const auto pixel : bitmap.pixels)
        {
            const auto near = [pixel] (int shift, int value) { return std::abs ((int) ((pixel >> shift) & 0xff) - value) <= 24; };
            count += near (16, 0x52) && near (8, 0xd6) && near (0, 0x8a) ? 1 : 0;
        }
        return count;
    };

    EXPECT_EQ (targetPixels(), 0);  // VU

    set ("Meter", 1.0);        // LUFS
    set ("LUFS Target", 0.5);  // streaming, -14 LUFS +- 1 LU
    set ("LUFS Scale", 0.5);   // EBU +9
    EXPECT_GT (targetPixels(), 20);
}

//==============================================================================
struct WindowCase
{
    const char* name;
    std::vector<std::string> effects, recordEffects;
    std::vector<int> shown;  // indices expected in TrackFX_Show, flag 3
    std::vector<int> identsAsked;
    bool hasTrack = true;
    const char* missingFunction = "";
};

const WindowCase kWindowCases[] {
    { "one instance", { "ReaEQ", "VST3: Velmora (Ferrovane)", "x" }, {}, { 1 }, { 0, 1, 2 } },
    { "two instances", { "VST3: Velmora (Ferrovane)", "VST3: Velmora (Ferrovane)" }, {}, {}, { 0, 1 } },
    { "second record-input effect", { "a" }, { "b", "{5653544672766e766c6d72} Velmora.vst3" }, { 0x1000001 }, { 0, 0x1000000, 0x1000001 } },
    { "capitals", { "VST3: VELMORA" }, {}, { 0 }, { 0 } },
    { "lower case", { "velmora.vst3" }, {}, { 0 }, { 0 } },
    { "unreadable identifier before the instance", { "a", "", "Velmora" }, {}, {}, { 0, 1 } },
    { "Latin-1 bytes around the name", { "\xe9\xe8Velmora\xff" }, {}, { 0 }, { 0 } },
    { "no effects", {}, {}, {}, {} },
    { "no track", { "Velmora" }, {}, {}, {}, false },
    { "missing TrackFX_Show", { "Velmora" }, {}, {}, {}, true, "TrackFX_Show" },
    { "missing TrackFX_GetRecCount", { "Velmora" }, {}, {}, {}, true, "TrackFX_GetRecCount" },
};

TEST_F (FakeReaperHost, LeftButtonOpensTheWindowOfTheOnlyInstanceOnTheTrack)
{
    for (const auto& c : kWindowCases)
    {
        SCOPED_TRACE (c.name);
        track = { c.effects, c.recordEffects, {}, {} };
        reaper.hasTrack = c.hasTrack;
        reaper.missingFunction = c.missingFunction;

        EXPECT_EQ (send (leftButtonDown), 1u);

        std::vector<std::pair<int, int>> expected;
        for (auto index : c.shown)
            expected.emplace_back (index, 3);
        EXPECT_EQ (track.shown, expected);

        EXPECT_EQ (track.identsAsked, c.identsAsked);
    }
}

TEST_F (FakeReaperHost, OtherHostsGetTheEmbedInterfaceButOpenNoWindow)
{
    track = { { "Velmora" }, {}, {}, {} };
    static plain_host::HostApplication host;  // kept by the factory, like REAPER's
    plain_host::PluginInstance plain (*module, host);
    ASSERT_TRUE (plain.isValid());

    auto* other = queryEmbed (plain.editController());
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->embed_message (leftButtonDown, 0, 0), 1u);
    EXPECT_TRUE (track.identsAsked.empty());
    other->release();
}

//==============================================================================
// A host keeps numbers in the "C" locale, whatever the user's environment
// says, and its other threads may write numbers at any moment. Opening
// Velmora's window, drawing every view in it, typing into it and painting the
// miniature must never switch the host's numbers, not even for a moment:
// a plug-in that did would have the host write "-23,00" into its projects.
// Run on an X display with LC_ALL naming a locale whose numbers have a
// decimal comma, which tools/setup.sh generates.
struct FakeReaperHostWindow : FakeReaperHost
{
    // The environment's decimal point, or "" when its locale is not installed.
    static std::string environmentDecimalPoint()
    {
        auto* locale = ::newlocale (LC_ALL_MASK, "", (locale_t) nullptr);
        if (locale == (locale_t) nullptr)
            return {};
        const std::string point (::nl_langinfo_l (RADIXCHAR, locale));
        ::freelocale (locale);
        return point;
    }

    static std::string numberText (double value)
    {
        char text[32];
        std::snprintf (text, sizeof (text), "%.2f", value);
        return text;
    }

    // The different calls that set the numbers' locale (LC_ALL or
    // LC_NUMERIC) since the last forget(), each with how often it came.
    static std::string numberLocaleSwitches()
    {
        std::map<std::string, int> calls;
        for (const auto& s : locale_switches::since())
            if (s.category == LC_ALL || s.category == LC_NUMERIC)
                ++calls["setlocale (" + std::string (s.category == LC_ALL ? "LC_ALL" : "LC_NUMERIC") + ", \"" + s.locale + "\")"];

        std::string text;
        for (const auto& [call, count] : calls)
            text += call + " x " + std::to_string (count) + "; ";
        return text;
    }

    void setParameter (const std::string& title, double normalised)
    {
        for (const auto& p : instance->parameters())
            if (p.title == title)
                instance->setParameter (p.id, normalised);
    }
};

TEST_F (FakeReaperHostWindow, DrawingAndTypingInTheWindowAndPaintingTheMiniatureLeaveTheHostsNumbersAlone)
{
    ASSERT_EQ (environmentDecimalPoint(), ",") << "LC_ALL=" << (std::getenv ("LC_ALL") != nullptr ? std::getenv ("LC_ALL") : "")
                                               << " is no installed decimal-comma locale; tools/setup.sh generates de_DE.UTF-8";

    // As hosts start: the user's locale, with numbers in "C".
    ASSERT_NE (std::setlocale (LC_ALL, ""), nullptr);
    ASSERT_NE (std::setlocale (LC_NUMERIC, "C"), nullptr);
    const std::string hostLocale = std::setlocale (LC_ALL, nullptr);
    ASSERT_EQ (numberText (-23.0), "-23.00");
    locale_switches::forget();

    {
        plain_host::EditorWindow window (*instance->editController());
        ASSERT_EQ (window.error(), "");
        window.runFor (500);

        // Every view: VU, PPM, LUFS with its dial and its history, each
        // drawn in the window and in REAPER's miniature.
        const std::pair<const char*, double> views[] { { "Meter", 0.0 }, { "Meter", 0.5 }, { "Meter", 1.0 }, { "LUFS View", 1.0 } };
        for (const auto& [title, value] : views)
        {
            setParameter (title, value);
            window.runFor (400);
            Bitmap miniature (200, 80, 200, false);
            EXPECT_EQ (sendPaint (miniature), 1u);
        }
        EXPECT_GT (window.coloursShown(), 20) << "the window was not drawn";

        // A key pressed over the plug-in's window (the framework looks up
        // its text in the process's locale).
        const auto typed = std::system (("xdotool mousemove --sync --window " + std::to_string (window.windowId())
                                         + " 320 200 click 1 key --delay 50 1 2 Escape")
                                            .c_str());
        EXPECT_EQ (typed, 0);
        window.runFor (400);
    }

    EXPECT_EQ (numberLocaleSwitches(), "");
    EXPECT_EQ (std::setlocale (LC_ALL, nullptr), hostLocale);
    EXPECT_STREQ (std::setlocale (LC_NUMERIC, nullptr), "C");
    EXPECT_EQ (numberText (-23.0), "-23.00");
    std::setlocale (LC_ALL, "C");
}
}  // namespace
