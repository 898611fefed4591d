#pragma once

#include "editor/VelmoraEditor.h"
#include "plugin/VelmoraAudioProcessor.h"

#include <memory>

namespace testing_support
{
/** The processor's window, made as a host makes it. */
inline std::unique_ptr<VelmoraEditor> editorOf (VelmoraAudioProcessor& processor)
{
    return std::unique_ptr<VelmoraEditor> (static_cast<VelmoraEditor*> (processor.createEditor()));
}
}  // namespace testing_support
