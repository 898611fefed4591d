#pragma once

#include <cstddef>

// An upper bound for how deeply the elements of an XML text nest, found
// without parsing it. Tags inside comments or CDATA count as well, so the
// bound may be too high for such texts, never too low.
int xmlNestingBound (const char* text, std::size_t numBytes);

// True when the bytes, up to the first zero byte or numBytes, are strictly
// valid UTF-8. The framework's XML reader steps past the end of a text that is not
// (a stray lead byte swallows the terminator), so such text is never parsed.
bool isUtf8Text (const char* text, std::size_t numBytes);

// True when a processing instruction ("<?") follows the XML declaration
// anywhere in the text (up to the first zero byte or numBytes). Saved state
// never holds one, and the framework's XML reader loops forever on one that
// sits between text inside an element.
bool hasProcessingInstructionAfterDeclaration (const char* text, std::size_t numBytes);
