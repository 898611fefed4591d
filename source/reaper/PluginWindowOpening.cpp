// Opening the plug-in's window from the miniature meter. REAPER gives the
// embedded view no handle on its own effect slot, so the instance looks
// itself up among the effects of its track.

#include "ReaperEmbed.h"

#include <array>

namespace
{
constexpr int kTrack = 1;  // getReaperParent: the track holding the effect
constexpr int kIdentSize = 1024;
const juce::String kPluginName ("Velmora");

template <typename Function>
Function apiFunction (reaper::IReaperHostApplication& host, const char* name)
{
    return reinterpret_cast<Function> (host.getReaperApi (name));
}

/** The identifier up to its zero byte, one Latin-1 character per byte. */
juce::String latin1Text (const char* buffer, int size)
{
    juce::String text;

    for (int i = 0; i < size && buffer[i] != 0; ++i)
        text += juce::String::charToString ((juce::juce_wchar) (unsigned char) buffer[i]);

    return text;
}
}  // namespace

void ReaperEmbed::openPluginWindow()
{
    if (host == nullptr)
        return;

    auto* track = static_cast<reaper::MediaTrack*> (host->getReaperParent (kTrack));

    if (track == nullptr)
        return;

    const auto getCount = apiFunction<reaper::TrackFX_GetCount> (*host, "TrackFX_GetCount");
    const auto getRecCount = apiFunction<reaper::TrackFX_GetRecCount> (*host, "TrackFX_GetRecCount");
    const auto getNamedConfigParm = apiFunction<reaper::TrackFX_GetNamedConfigParm> (*host, "TrackFX_GetNamedConfigParm");
    const auto show = apiFunction<reaper::TrackFX_Show> (*host, "TrackFX_Show");

    if (getCount == nullptr || getRecCount == nullptr || getNamedConfigParm == nullptr || show == nullptr)
        return;

    const auto recCount = getRecCount (track);
    const auto count = getCount (track);

    const auto index = findSoleInstance (count, recCount, [&] (int fx, char* buffer, int size) {
        return getNamedConfigParm (track, fx, "fx_ident", buffer, size) && buffer[0] != 0;
    });

    if (index >= 0)
        show (track, index, reaper::kShowFloatingWindow);
}

int ReaperEmbed::findSoleInstance (int count, int recCount, const std::function<bool (int, char*, int)>& identOf)
{
    // Negative counts (an API failure) count as no effects in that chain.
    count = juce::jmax (count, 0);
    recCount = juce::jmax (recCount, 0);
    const auto total = (int64_t) count + recCount;

    int matches = 0, found = -1;

    for (int64_t i = 0; i < total; ++i)
    {
        const auto fx = i < count ? (int) i : reaper::kRecordInputFxBase + (int) (i - count);
        std::array<char, kIdentSize> buffer {};

        if (! identOf (fx, buffer.data(), kIdentSize))
            return -1;

        if (latin1Text (buffer.data(), kIdentSize).containsIgnoreCase (kPluginName))
        {
            ++matches;
            found = fx;
        }
    }

    return matches == 1 ? found : -1;
}
