#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The window's bottom-right corner that the user drags to resize it, within
    the editor's constrainer; it tells when a drag ends, so that the size is
    remembered once per drag rather than at every step. */
class ResizeCorner : public juce::ResizableCornerComponent
{
public:
    using juce::ResizableCornerComponent::ResizableCornerComponent;
    ~ResizeCorner() override;

    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onDragEnd;
};
