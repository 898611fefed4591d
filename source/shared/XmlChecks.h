#pragma once

#include <cstddef>
#include <string_view>

// Checks made before the framework's XML reader sees text from outside (a
// host's saved state, the settings file). That reader is lenient: on some
// malformed text it reads past the end of its buffer, loops forever or
// recurses once per level of nesting, so it only ever gets text that a strict
// reader has accepted.

// True when the bytes, up to the first zero byte or numBytes, are strictly
// valid UTF-8. The framework's XML reader steps past the end of a text that is not
// (a stray lead byte swallows the terminator), so such text is never parsed.
bool isUtf8Text (const char* text, std::size_t numBytes);

// True when a processing instruction ("<?") follows the XML declaration
// anywhere in the text (up to the first zero byte or numBytes). Saved state
// never holds one, and the framework's XML reader loops forever on one that
// sits between text inside an element.
bool hasProcessingInstructionAfterDeclaration (const char* text, std::size_t numBytes);

// How deeply the elements of the text nest, read as UTF-8 by a strict XML
// reader (which keeps its element stack on the heap); -1 when the text is not
// well-formed XML or declares a document type (whose entities the lenient
// reader would expand into markup, or fetch from files).
int strictXmlDepth (std::string_view text);

// The text up to its first zero byte, as the framework reads it, when it is
// all of: UTF-8, well-formed XML without a document type or a processing
// instruction after the declaration, nested at most maxDepth elements deep.
// Otherwise false: the text must not be parsed.
bool isSafeXmlText (std::string_view text, int maxDepth);

// The XML text of a saved-state block, exactly the bytes the framework's
// reader of such blocks would parse (after the 8-byte header, as many as the
// length field says and the block holds); empty when the block has no such
// header.
std::string_view xmlTextOfStateBlock (const void* data, int sizeInBytes);
