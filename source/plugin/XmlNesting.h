#pragma once

#include <cstddef>

// An upper bound for how deeply the elements of an XML text nest, found
// without parsing it. Tags inside comments or CDATA count as well, so the
// bound may be too high for such texts, never too low.
int xmlNestingBound (const char* text, std::size_t numBytes);
