#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

namespace analyse
{
// What each channel of a file is: its loudness weight and its short name for
// people (L R C LFE Ls Rs Lb Rb Cb ...), after the rule every product shares
// (shared/SpeakerRoles.h); or why the channels' roles cannot be told (error
// not empty).
struct ChannelRoles
{
    std::vector<double> weights;
    std::vector<std::string> labels;
    std::string error;
};

// Up to 8 channels. The roles come from the file's channel map (WAVE's
// channel mask, for instance), else from its format's fixed order (FLAC's,
// or Ogg's for Vorbis and Opus), else from the usual order for the channel
// count (that of velmora-analyse(1)), which 7 channels do not have.
ChannelRoles channelRolesOf (SNDFILE* file, const SF_INFO& info);
}  // namespace analyse
