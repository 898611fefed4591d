#pragma once

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <memory>
#include <string>

// A plain host's editor window on the X display that DISPLAY names, as a
// Linux host opens a plug-in's editor: an X window of the host's own that the
// plug-in's view is attached to, and the host's run loop, on which the
// plug-in's events are handled (the thread that runs it becomes the
// framework's message thread). Xlib stays inside the source file.
namespace plain_host
{
class EditorWindow
{
public:
    explicit EditorWindow (Steinberg::Vst::IEditController& controller);
    ~EditorWindow();  // the view removed, the window closed

    EditorWindow (const EditorWindow&) = delete;
    EditorWindow& operator= (const EditorWindow&) = delete;

    // "" once the plug-in's view is attached; else what failed.
    const std::string& error() const;

    // The host's user-interface loop for a while: the plug-in's file
    // descriptors and timers.
    void runFor (int milliseconds);

    // The host's X window, which holds the plug-in's.
    unsigned long windowId() const;

    // How many different colours the window shows (a few when nothing has
    // been drawn).
    int coloursShown() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};
}  // namespace plain_host
