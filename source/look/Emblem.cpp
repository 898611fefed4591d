#include "Emblem.h"

#include "Palette.h"

#include "BinaryData.h"

namespace look
{

juce::String emblemSvg()
{
    auto text = juce::String::fromUTF8 (BinaryData::emblema_pequeno_svg, BinaryData::emblema_pequeno_svgSize);

    // The artwork is drawn in fixed key colours so that plain text replacement recolours it.
    const auto hole = "#" + palette().background.toDisplayString (false).toLowerCase();
    text = text.replace ("#140b0d", hole);

    if (lightTheme())
        text = text.replace ("#d7b579", "#6e521e");

    return text;
}

std::unique_ptr<juce::Drawable> loadEmblem()
{
    if (auto svg = juce::XmlDocument (emblemSvg()).getDocumentElement())
        return juce::Drawable::createFromSVG (*svg);

    return nullptr;
}

}  // namespace look
