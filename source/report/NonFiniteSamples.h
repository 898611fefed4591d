#pragma once

#include "Measurement.h"

#include <string>

namespace report
{
// "3 non-finite samples (NaN or infinite), the first at 0:02.500", for a
// measurement that has any.
std::string nonFiniteText (const Measurement& m);
}  // namespace report
