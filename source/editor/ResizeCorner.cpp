#include "ResizeCorner.h"

ResizeCorner::~ResizeCorner() = default;

void ResizeCorner::mouseDown (const juce::MouseEvent& e)
{
    sizeAtPress = shownSize();
    juce::ResizableCornerComponent::mouseDown (e);
}

void ResizeCorner::mouseUp (const juce::MouseEvent& e)
{
    juce::ResizableCornerComponent::mouseUp (e);

    // A click, or a press that did not change the size, is no choice of size.
    if (shownSize() != sizeAtPress && onDragEnd != nullptr)
        onDragEnd();
}

juce::Point<int> ResizeCorner::shownSize() const
{
    const auto* window = getParentComponent();
    return window != nullptr ? juce::Point<int> (window->getWidth(), window->getHeight()) : juce::Point<int>();
}
