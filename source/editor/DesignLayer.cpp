#include "DesignLayer.h"

#include "editor/WindowScale.h"

DesignLayer::DesignLayer()
{
    setInterceptsMouseClicks (false, true);
    setBounds (0, 0, ui::kDesignWidth, ui::kDesignHeight);
}

DesignLayer::~DesignLayer() = default;

std::unique_ptr<juce::AccessibilityHandler> DesignLayer::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}
