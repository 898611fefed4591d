#pragma once

#include <string>
#include <vector>

namespace analyse
{
// The files to measure, in the order given: a folder stands for the audio
// files below it (by extension, sorted by path); a file named directly is
// kept whatever it is, so that what it is wrong with gets reported.
std::vector<std::string> expandInputs (const std::vector<std::string>& inputs);

// Whether a name ends in one of the extensions searched in folders.
bool hasAudioExtension (const std::string& path);
}  // namespace analyse
