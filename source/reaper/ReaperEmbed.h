#pragma once

#include "miniature/MiniatureViewState.h"
#include "ReaperInterfaces.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

class PublishedReadings;

/** The plug-in's VST3 extensions for REAPER: offers REAPER's embedded-UI
    interface on the edit controller, so that REAPER can show a miniature
    meter in its panels, and keeps REAPER's host interface for opening the
    plug-in's window from it. Other hosts never ask, and `host` stays null. */
class ReaperEmbed : public juce::VST3ClientExtensions
{
public:
    /** For the processor that publishes `readings` and holds `parameters`,
        which outlive it. */
    ReaperEmbed (PublishedReadings& readings, const juce::AudioProcessorValueTreeState& parameters);
    ~ReaperEmbed() override;

    int32_t queryIEditController (const Steinberg::TUID iid, void** obj) override;
    void setIHostApplication (Steinberg::FUnknown* context) override;

    /** Asks REAPER to open this instance's window, when the track holds
        exactly one instance of the plug-in. Every failure leaves it closed. */
    void openPluginWindow();

    /** Of `count` effects and `recCount` record-input effects, the index
        (record-input ones as 0x1000000 + j) of the only one whose identifier
        names the plug-in, or −1. `identOf` fills a buffer with an effect's
        identifier and says whether that worked; a failure ends the search. */
    static int findSoleInstance (int count, int recCount, const std::function<bool (int, char*, int)>& identOf);

    /** The object handed to REAPER. It lives as long as the processor:
        REAPER's references only count, and the last release frees nothing. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"  // see ReaperInterfaces.h
    class EmbeddedUI final : public reaper::IReaperUIEmbedInterface
    {
    public:
        explicit EmbeddedUI (ReaperEmbed& o) : owner (&o) {}

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override;
        Steinberg::uint32 PLUGIN_API release() override;
        reaper::TPtrInt PLUGIN_API embed_message (int message, reaper::TPtrInt parm2, reaper::TPtrInt parm3) override;

        ReaperEmbed* owner;
        std::atomic<std::int32_t> refCount { 1 };
    };
#pragma GCC diagnostic pop

    PublishedReadings& readings;
    const juce::AudioProcessorValueTreeState& parameters;
    EmbeddedUI embeddedUI;
    reaper::IReaperHostApplication* host = nullptr;

    // The miniature keeps its state here, as long as the processor lives: a
    // paint request has no object of its own. Touched only by REAPER's UI thread.
    MiniatureViewState miniatureView;

private:
    JUCE_DECLARE_NON_COPYABLE (ReaperEmbed)
};
