/*
 * Answers REAPER's VST3 extensions: the edit controller hands out the embedded-UI object, and the
 * host context yields REAPER's host interface, kept with one reference of its own until replaced
 * or destroyed. The embedded-UI object points back at its owner and sends each message onward:
 * paints to paintEmbeddedMeter with the owner's readings, parameters and miniature view, size
 * requests to fixed hints, and left clicks to openPluginWindow. Its reference count only counts,
 * so REAPER's calls never free it.
 */
#include "ReaperEmbed.h"

#include "EmbeddedMeter.h"

#include <cstring>

namespace
{
constexpr Steinberg::tresult kOk = 0;        // kResultOk
constexpr Steinberg::tresult kRefused = -1;  // kNoInterface on Linux

bool sameIid (const Steinberg::TUID a, const Steinberg::TUID b)
{
    return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
}

void answerSizeHints (reaper::REAPER_FXEMBED_SizeHints& hints)
{
    // No aspect preference; the reserved words belong to the host.
    hints.preferred_aspect = 0;
    hints.minimum_aspect = 0;
    hints.min_width = 40;
    hints.min_height = 24;
    hints.max_width = 1000;
    hints.max_height = 1000;
}

// The high-resolution millisecond counter in seconds; the miniature view advances by differences
// of this clock.
double secondsNow()
{
    return juce::Time::getMillisecondCounterHiRes() / 1000.0;
}
}  // namespace

ReaperEmbed::ReaperEmbed (PublishedReadings& published, const juce::AudioProcessorValueTreeState& parameterState)
    : readings (published), parameters (parameterState), embeddedUI (*this)
{
}

ReaperEmbed::~ReaperEmbed()
{
    if (host != nullptr)
        host->release();
}

// Every query goes to EmbeddedUI, which answers only REAPER's embed interface and refuses all
// others.
int32_t ReaperEmbed::queryIEditController (const Steinberg::TUID iid, void** obj)
{
    return embeddedUI.queryInterface (iid, obj);
}

void ReaperEmbed::setIHostApplication (Steinberg::FUnknown* context)
{
    // The wrapper may pass the context more than once; every answer from
    // queryInterface carries a reference of its own.
    if (host != nullptr)
        host->release();

    // Cleared before the query, so a null context or a refused query leaves no pointer to the
    // interface just released.
    host = nullptr;
    void* answer = nullptr;

    if (context != nullptr && context->queryInterface (reaper::iidReaperHostApplication, &answer) == kOk && answer != nullptr)
        host = static_cast<reaper::IReaperHostApplication*> (answer);
}

//==============================================================================
Steinberg::tresult PLUGIN_API ReaperEmbed::EmbeddedUI::queryInterface (const Steinberg::TUID queried, void** obj)
{
    if (sameIid (queried, reaper::iidReaperUIEmbedInterface))
    {
        // The reference handed out is counted; with the count starting at 1, REAPER's releases can
        // never bring it to zero.
        addRef();
        *obj = static_cast<reaper::IReaperUIEmbedInterface*> (this);
        return kOk;
    }

    *obj = nullptr;
    return kRefused;
}

Steinberg::uint32 PLUGIN_API ReaperEmbed::EmbeddedUI::addRef()
{
    return (Steinberg::uint32) ++refCount;
}

Steinberg::uint32 PLUGIN_API ReaperEmbed::EmbeddedUI::release()
{
    return (Steinberg::uint32) --refCount;
}

reaper::TPtrInt PLUGIN_API ReaperEmbed::EmbeddedUI::embed_message (int message, reaper::TPtrInt parm2, reaper::TPtrInt parm3)
{
    switch (message)
    {
        case reaper::REAPER_FXEMBED_WM_IS_SUPPORTED:
            return 1;

        case reaper::REAPER_FXEMBED_WM_PAINT:
        {
            auto* bitmap = reinterpret_cast<reaper::REAPER_FXEMBED_IBitmap*> (parm2);

            // A null bitmap or a zero parm3 is answered with 0, and nothing is drawn.
            if (bitmap == nullptr || parm3 == 0)
                return 0;

            return paintEmbeddedMeter (owner->readings, owner->parameters, owner->miniatureView, *bitmap, secondsNow());
        }

        case reaper::REAPER_FXEMBED_WM_GETMINMAXINFO:
        {
            if (parm3 == 0)
                return 0;

            // For this message parm3 carries the record to fill; a zero parm3 was refused above.
            answerSizeHints (*reinterpret_cast<reaper::REAPER_FXEMBED_SizeHints*> (parm3));
            return 1;
        }

        case reaper::REAPER_FXEMBED_WM_LBUTTONDOWN:
            // Every left click is answered 1, even when the window stays closed because the
            // instance could not be found.
            owner->openPluginWindow();
            return 1;

        default:
            // Every other message, creation, destruction and mouse moves among them, is answered
            // 0.
            return 0;
    }
}
