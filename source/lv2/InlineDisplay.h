#pragma once

#include "InlineDisplayInterface.h"
#include "RedrawCheck.h"
#include "miniature/MiniatureViewState.h"
#include "miniature/MiniatureMeter.h"

#include <juce_audio_plugin_client/LV2/juce_LV2ClientExtensions.h>

#include <atomic>
#include <vector>

class PublishedReadings;

/** The LV2 plug-in's inline display: the miniature meter that a host (Ardour
    and its kin) draws in its mixer strip. The host's user-interface thread
    renders it; the audio thread asks that thread for a render through the
    host's queue_draw feature, only when something shown has changed. */
class InlineDisplay final : public juce::LV2ClientExtensions, private juce::AudioProcessorParameter::Listener
{
public:
    /** The display of the processor that publishes `readings` and holds
        `parameters`, which outlive it. `queueDraw` is the host's feature, or
        null: then no redraw is ever asked for. */
    InlineDisplay (PublishedReadings& readings, const juce::AudioProcessorValueTreeState& parameters,
                   const lv2inline::QueueDraw* queueDraw);
    ~InlineDisplay() override;

    /** The host's render: the miniature fitted to `width` and at most
        `maxHeight` device pixels, or null when no pixel fits. The image
        stays valid until the next render or the instance's end. */
    lv2inline::ImageSurface* render (std::uint32_t width, std::uint32_t maxHeight);

    /** The image's size for a host's width and height limit: the width (at
        most 1000), half as high, within the limit; empty when either is 0. */
    static juce::Rectangle<int> sizeFor (std::uint32_t width, std::uint32_t maxHeight) noexcept;

    /** After each block, on the audio thread: reads the published readings
        and the picture-changed flag, and asks for a redraw when due. */
    void afterRun (std::uint32_t numSamples) override;

private:
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}

    /** Keeps the flag raised while the picture moves, and for as long
        after as a ghost or a held number may still change by itself. */
    void followMotion (const MiniaturePicture& shown, double now);

    PublishedReadings& readings;
    const juce::AudioProcessorValueTreeState& parameters;
    const lv2inline::QueueDraw queueDraw;

    // Raised by any thread (parameters, theme, render), lowered by the audio thread.
    std::atomic<bool> pictureChanged { true };
    RedrawCheck redrawCheck;  // audio thread only

    // The render thread's.
    MiniatureViewState view;
    std::vector<std::uint32_t> pixels;
    lv2inline::ImageSurface surface {};
    MiniaturePicture lastShown;
    double movingUntil = 0;  // seconds

    JUCE_DECLARE_NON_COPYABLE (InlineDisplay)
};
