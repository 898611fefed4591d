#pragma once

#include "shared/ChannelRole.h"

#include <juce_core/juce_core.h>

/** How a reader names a bus channel: by its role ("L", "LFE", "Ls"…), or,
    a channel without a role of its own here (a discrete channel), by its
    number from 1. `busIndex` counts from 0. */
juce::String channelLabel (ChannelRole role, int busIndex);

/** The same for a role published as an int (the processor's busRoles). */
juce::String channelLabel (int publishedRole, int busIndex);
