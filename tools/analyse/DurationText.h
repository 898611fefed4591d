#pragma once

#include <string>

namespace analyse
{
// "m:ss.s", or "h:mm:ss.s" from an hour on.
std::string durationText (double seconds);
}  // namespace analyse
