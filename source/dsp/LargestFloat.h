#pragma once

// The largest finite float (FLT_MAX), written out so that the vector
// kernels, which use nothing from the standard library's templates, can
// compare against it: x < kLargestFloat holds exactly for the finite
// magnitudes x, and not for infinities or NaNs.
constexpr float kLargestFloat = 3.4028234663852886e38f;
