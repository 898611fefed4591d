#include "ReportContents.h"

namespace report
{
std::string channelLayoutText (const std::vector<std::string>& labels, bool english)
{
    // Starts with the channel count and a singular or plural noun in English or Spanish. An empty
    // label falls back to the channel's number counted from 1, so {"L", ""} gives "2 channels: L
    // 2".
    auto text = std::to_string (labels.size()) + (english ? (labels.size() == 1 ? " channel:" : " channels:") : (labels.size() == 1 ? " canal:" : " canales:"));

    for (size_t c = 0; c < labels.size(); ++c)
        text += " " + (labels[c].empty() ? std::to_string (c + 1) : labels[c]);

    return text;
}
}  // namespace report
