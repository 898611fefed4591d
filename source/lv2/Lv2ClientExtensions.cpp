// What Velmora's LV2 plug-in adds to the framework's LV2 wrapper: the inline
// display, made for each instance, and its interface for extension_data.

#include "InlineDisplay.h"

#include "plugin/VelmoraAudioProcessor.h"

#include <cstring>

namespace
{
// Walks the host's null-terminated feature list; a null list or no queue_draw feature gives null,
// and then no redraw is ever asked for.
const lv2inline::QueueDraw* queueDrawOf (const LV2_Feature* const* features)
{
    for (auto* f = features; f != nullptr && *f != nullptr; ++f)
        if (std::strcmp ((*f)->URI, lv2inline::kQueueDrawUri) == 0)
            return static_cast<const lv2inline::QueueDraw*> ((*f)->data);

    return nullptr;
}

lv2inline::ImageSurface* render (void* instance, std::uint32_t width, std::uint32_t maxHeight)
{
    // When the instance's extensions are not an InlineDisplay, the host gets a null image.
    auto* display = dynamic_cast<InlineDisplay*> (juce::getLV2ClientExtensions (instance));
    return display != nullptr ? display->render (width, maxHeight) : nullptr;
}

// Has static storage, so the pointer handed out by getLV2ClientExtensionData stays valid.
const lv2inline::Interface kInlineDisplay { render };
}  // namespace

std::unique_ptr<juce::LV2ClientExtensions> juce::createLV2ClientExtensions (AudioProcessor& processor,
                                                                            const LV2_Feature* const* hostFeatures)
{
    // Only this plug-in's processor has published readings; any other processor gets no
    // extensions.
    auto* velmora = dynamic_cast<VelmoraAudioProcessor*> (&processor);
    if (velmora == nullptr)
        return nullptr;

    return std::make_unique<InlineDisplay> (velmora->published(), velmora->parameters, queueDrawOf (hostFeatures));
}

const void* juce::getLV2ClientExtensionData (const char* uri)
{
    // Answers only the inline-display interface URI; any other URI, or null, gets null.
    return uri != nullptr && std::strcmp (uri, lv2inline::kInterfaceUri) == 0 ? &kInlineDisplay : nullptr;
}
