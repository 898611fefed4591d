#include "SystemResult.h"

#include <cstring>

juce::String SystemResult::why() const
{
    if (error == 0)
        return {};

    // The GNU strerror_r: the text may be a static one rather than `buffer`.
    // Unlike strerror, it is safe on any thread.
    char buffer[256] = {};
    return juce::String::fromUTF8 (::strerror_r (error, buffer, sizeof (buffer)));
}
