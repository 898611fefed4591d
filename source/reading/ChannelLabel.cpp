/*
 * Names a bus channel by its role's label, or else by busIndex + 1 (index 2 reads "3"); a negative
 * index keeps the empty label.
 */
#include "ChannelLabel.h"

juce::String channelLabel (ChannelRole role, int busIndex)
{
    const juce::String label (roleLabel (role));
    return label.isNotEmpty() || busIndex < 0 ? label : juce::String (busIndex + 1);
}

juce::String channelLabel (int publishedRole, int busIndex)
{
    return channelLabel (static_cast<ChannelRole> (publishedRole), busIndex);
}
