#include "ResizeCorner.h"

ResizeCorner::~ResizeCorner() = default;

void ResizeCorner::mouseUp (const juce::MouseEvent& e)
{
    juce::ResizableCornerComponent::mouseUp (e);

    if (onDragEnd != nullptr)
        onDragEnd();
}
