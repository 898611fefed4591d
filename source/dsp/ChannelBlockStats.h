#pragma once

// One channel's measurements over the current block, gathered on the audio
// thread and published at the block's end. The four maxima restart at 0
// every block. Levels are linear; PPM levels carry their output scale.
struct ChannelBlockStats
{
    double needle = 0.0;
    double needleMax = 0.0;
    double truePeakMax = 0.0;
    double ppmTypeI = 0.0;
    double ppmTypeII = 0.0;
    double ppmTypeIMax = 0.0;
    double ppmTypeIIMax = 0.0;

    void restartMaxima() noexcept { needleMax = truePeakMax = ppmTypeIMax = ppmTypeIIMax = 0.0; }
};
