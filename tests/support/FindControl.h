#pragma once

// Finding a window's controls as a user or a screen reader does: by the
// component ID each one carries, which is the same in every language (never
// by its text, which may follow the language, nor through accessors).
#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support
{
/** Every descendant of the component (at any depth, shown or hidden) whose
    component ID is the one given. */
inline std::vector<juce::Component*> componentsWithId (juce::Component& root, juce::StringRef id)
{
    std::vector<juce::Component*> found;
    for (auto* child : root.getChildren())
    {
        if (child->getComponentID() == id)
            found.push_back (child);
        for (auto* below : componentsWithId (*child, id))
            found.push_back (below);
    }
    return found;
}

/** The one descendant with the ID, as a T. Throws, which fails the test
    with the reason, when there is none, more than one, or it is no T. */
template <typename T = juce::Component>
T& findControl (juce::Component& root, juce::StringRef id)
{
    const auto found = componentsWithId (root, id);
    const auto what = "the control \"" + juce::String (id).toStdString() + "\"";

    if (found.size() != 1)
        throw std::runtime_error (what + (found.empty() ? " is not in the window" : " is there more than once"));

    auto* control = dynamic_cast<T*> (found.front());
    if (control == nullptr)
        throw std::runtime_error (what + " is not of the type asked for");

    return *control;
}
}  // namespace testing_support
