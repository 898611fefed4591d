#pragma once

// Pink noise (-3 dB per octave) from white noise through first-order
// filters whose poles are spread over the audio band: equal energy per
// octave within about 0.05 dB from 10 Hz up. The output of white noise
// uniform in [-1, 1) has an RMS level of about 0.4 before any gain.
namespace signals
{

template <typename Sample>
class PinkingFilter
{
public:
    Sample process (Sample white) noexcept
    {
        b[0] = Sample (0.99886) * b[0] + white * Sample (0.0555179);
        b[1] = Sample (0.99332) * b[1] + white * Sample (0.0750759);
        b[2] = Sample (0.96900) * b[2] + white * Sample (0.1538520);
        b[3] = Sample (0.86650) * b[3] + white * Sample (0.3104856);
        b[4] = Sample (0.55000) * b[4] + white * Sample (0.5329522);
        b[5] = Sample (-0.7616) * b[5] - white * Sample (0.0168980);
        const auto pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * Sample (0.5362);
        b[6] = white * Sample (0.115926);
        return pink;
    }

private:
    Sample b[7] {};
};

}  // namespace signals
