#pragma once

#include <string>

// "m:ss.s", or "h:mm:ss.s" from an hour on; with more decimals of the
// second if asked ("m:ss.sss" places a sample to the millisecond).
std::string durationText (double seconds, int decimals = 1);
