#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The window's bottom-right corner that the user drags to resize it, within
    the editor's constrainer; it tells when a drag ends, so that the size is
    remembered once per drag rather than at every step. A press that leaves
    the size as it was (a click) is no drag. */
class ResizeCorner : public juce::ResizableCornerComponent
{
public:
    using juce::ResizableCornerComponent::ResizableCornerComponent;
    ~ResizeCorner() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onDragEnd;

private:
    juce::Point<int> shownSize() const;  // the resized window's, which is the parent

    juce::Point<int> sizeAtPress;
};
