/*
 * Sizes every layer to the whole design, passes clicks on its empty parts through to what lies
 * below, and leaves only its controls visible to accessibility clients.
 */
#include "DesignLayer.h"

#include "editor/WindowZoom.h"

DesignLayer::DesignLayer()
{
    setInterceptsMouseClicks (false, true);
    setBounds (0, 0, editor::kDesignWidth, editor::kDesignHeight);
}

DesignLayer::~DesignLayer() = default;

std::unique_ptr<juce::AccessibilityHandler> DesignLayer::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}
