#include "MeterView.h"

#include "ReaderValues.h"
#include "display/MeterScales.h"
#include "shared/ParameterIds.h"

#include <algorithm>

namespace
{
/** The needle and the ghost's target of one channel in the key's mode: the
    levels with the calibration in VU mode, the shown type's level with the
    alignment in PPM mode, the short-term loudness in LUFS mode (where no
    ghost is shown). */
NeedleFractions needleFractions (const ViewKey& key, double reference, double vu, double ppm, const TakenPeaks& peaks,
                                 double shortTerm)
{
    const auto ppmType = static_cast<display::PpmType> (key.ppmType);

    switch (key.meter)
    {
        case kVuMode: return vuFractions (vu, peaks.vu, reference);
        case kPpmMode: return ppmFractions (ppm, peaks.ppm[(size_t) ppmReadingOf (ppmType)], key.cal, ppmType);
        default:
        {
            const auto needle = display::lufsPos (shortTerm);
            return { needle, needle };
        }
    }
}
}  // namespace

double holdSeconds (int holdChoice) noexcept
{
    return kHoldSecs[(size_t) std::clamp (holdChoice, 0, 3)];
}

double truePeakHoldSeconds (int holdChoice) noexcept
{
    return holdChoice == 0 ? kTruePeakMinHold : holdSeconds (holdChoice);
}

bool MeterView::advance (const ViewKey& key, const std::array<ChannelReadings*, 3>& readings, int reader, double shortTerm,
                         double now) noexcept
{
    const auto dt = refreshStep (lastTime, now, limits.first, limits.largest);
    lastTime = now;

    const auto restarted = ! (key == shownKey);
    if (restarted)
    {
        channels = {};
        shownKey = key;
    }

    const auto holdSecs = holdSeconds (key.hold);
    const auto tpHoldSecs = truePeakHoldSeconds (key.hold);
    const auto vuMode = key.meter == kVuMode;
    const auto reference = vuMode ? vuReference (key.cal) : 1.0;
    const auto ppmReading = ppmReadingOf (static_cast<display::PpmType> (key.ppmType));

    // A channel the bus lacks reads as one that never had a signal.
    ChannelReadings silent;

    for (size_t c = 0; c < channels.size(); ++c)
    {
        auto& channel = channels[c];
        auto& published = readings[c] != nullptr ? *readings[c] : silent;
        const auto peaks = takePeaks (published, reader);
        const double vu = published.vu.load();
        const auto ppm = currentPpmLevel (published, ppmReading);
        channel.truePeak.update (peaks.truePeak, now, tpHoldSecs);

        const auto f = needleFractions (key, reference, vu, ppm, peaks, shortTerm);
        channel.ghost.step (f.target, f.needle, now, dt, holdSecs);
        channel.needle = f.needle;

        if (key.meter == kLufsMode)
            continue;

        channel.level = vuMode ? vuRatio (vu, reference) : ppm;
        const auto peak = vuMode ? vuRatio (peaks.vu, reference) : peaks.ppm[(size_t) ppmReading];
        channel.heldLevel.update (std::max (peak, channel.level), now, holdSecs);
    }

    return restarted;
}

void MeterView::restartTruePeakHolds() noexcept
{
    for (auto& channel : channels)
        channel.truePeak = {};
}
