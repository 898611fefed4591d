/*
 * Builds the demo's stereo test programme and spreads it over surround layouts. makeDemoProgramme
 * lays the named sections end to end, sizes and zeroes one buffer for their total, then hands each
 * writer its own sample range. The silence section has no writer and stays as clear() left it. The
 * noise and the speech take fixed seeds, so every call at a given rate yields the same samples.
 * surroundOf fills each output channel by its channel type, from the stereo left and right.
 */
#include "DemoProgramme.h"

#include "signals/PinkingFilter.h"

#include <cmath>

namespace host
{
namespace
{
constexpr double kTwoPi = juce::MathConstants<double>::twoPi;

// Decibels to linear amplitude: -18 dB gives about 0.126, and +1 dB about 1.122, which is past
// full scale.
float gainForDb (double db) { return static_cast<float> (std::pow (10.0, db / 20.0)); }

void writeSine (juce::AudioBuffer<float>& audio, int start, int length, double hz, double peakDb, double sampleRate)
{
    const auto peak = gainForDb (peakDb);

    for (int i = 0; i < length; ++i)
    {
        // The phase comes from the index within the section, so each tone starts at zero phase at
        // its section's start, and every channel gets the same value.
        const auto value = peak * static_cast<float> (std::sin (kTwoPi * hz * i / sampleRate));
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            audio.setSample (ch, start + i, value);
    }
}

// Pink noise, one generator per channel.
class PinkNoise
{
public:
    explicit PinkNoise (juce::int64 seed) : random (seed) {}

    float next()
    {
        const auto white = random.nextFloat() * 2.0f - 1.0f;
        return pinking.process (white) * 0.055f;  // about -20 dBFS RMS, peaks near -7 dBFS
    }

private:
    juce::Random random;
    signals::PinkingFilter<float> pinking;
};

void writePinkNoise (juce::AudioBuffer<float>& audio, int start, int length)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        // A fresh generator and filter for each channel, seeded 1000 + ch, so the channels differ
        // from each other but repeat exactly from run to run.
        PinkNoise noise (1000 + ch);
        for (int i = 0; i < length; ++i)
            audio.setSample (ch, start + i, noise.next());
    }
}

// Syllables of a voiced sound: a harmonic series on a gliding fundamental,
// shaped by a raised-cosine envelope, at a talker's rate of about four per
// second with pauses between phrases. The right channel is the left one a
// little later and quieter, as a voice panned off centre.
void writeSpeechBursts (juce::AudioBuffer<float>& audio, int start, int length, double sampleRate)
{
    juce::Random random (7);
    int position = 0;
    double phase = 0;

    while (position < length)
    {
        // A syllable lasts 0.12 to 0.30 s (5760 to 14400 samples at 48 kHz). With one chance in
        // six the gap is a 0.45 s phrase pause, otherwise 0.06 to 0.14 s.
        const auto syllable = static_cast<int> (sampleRate * (0.12 + 0.18 * random.nextDouble()));
        const auto gap = static_cast<int> (sampleRate * (random.nextInt (6) == 0 ? 0.45 : 0.06 + 0.08 * random.nextDouble()));
        const auto pitch = 110.0 + 90.0 * random.nextDouble();
        // Each syllable's level is drawn between -14 and -24 dB.
        const auto level = gainForDb (-14.0 - 10.0 * random.nextDouble());

        // The bound on position + i cuts the last syllable at the section's end rather than
        // writing into the next section.
        for (int i = 0; i < syllable && position + i < length; ++i)
        {
            const auto progress = static_cast<double> (i) / syllable;
            // The envelope is 0 at both ends and 1 halfway, so syllables start and stop without a
            // step.
            const auto envelope = 0.5 * (1.0 - std::cos (kTwoPi * progress));
            // The phase carries over between syllables, and the pitch falls by 15% across each
            // one, e.g. from 150 Hz to 127.5 Hz.
            phase += kTwoPi * pitch * (1.0 - 0.15 * progress) / sampleRate;

            double voiced = 0;
            // Harmonic h has weight 1/h, with a further division by 1.6 above the third, so the
            // upper harmonics are quieter.
            for (int harmonic = 1; harmonic <= 12; ++harmonic)
                voiced += std::sin (phase * harmonic) / (harmonic * (harmonic > 3 ? 1.6 : 1.0));

            // Only channel 0 is written here; channel 1 is derived from it below.
            audio.setSample (0, start + position + i, level * static_cast<float> (0.5 * envelope * voiced));
        }

        position += syllable + gap;
    }

    if (audio.getNumChannels() > 1)
    {
        // 0.4 ms is 19 samples at 48 kHz. The right channel reads samples of the left that are
        // already written, and its first `delay` samples are zero.
        const auto delay = static_cast<int> (sampleRate * 0.0004);
        for (int i = 0; i < length; ++i)
            audio.setSample (1, start + i, i < delay ? 0.0f : 0.7f * audio.getSample (0, start + i - delay));
    }
}
}  // namespace

DemoProgramme makeDemoProgramme (double sampleRate)
{
    struct Plan
    {
        const char* name;
        double seconds;
    };
    // The order here fixes the indices used below: silence is s[3], which no writer touches.
    const Plan plan[] { { "alignment tone", 4.0 }, { "pink noise", 4.0 }, { "speech", 6.0 }, { "silence", 2.0 }, { "over", 1.5 } };

    DemoProgramme programme;
    double total = 0;
    for (const auto& p : plan)
    {
        // Starts are running totals, 0, 4, 8, 14 and 16 s, which gives 17.5 s in all.
        programme.sections.push_back ({ p.name, total, p.seconds });
        total += p.seconds;
    }

    // At 48 kHz this is 840000 samples.
    programme.audio.setSize (2, static_cast<int> (std::lround (total * sampleRate)));
    programme.audio.clear();

    const auto samples = [sampleRate] (double seconds) { return static_cast<int> (std::lround (seconds * sampleRate)); };
    const auto& s = programme.sections;
    writeSine (programme.audio, samples (s[0].start), samples (s[0].length), 1000.0, -18.0, sampleRate);
    writePinkNoise (programme.audio, samples (s[1].start), samples (s[1].length));
    writeSpeechBursts (programme.audio, samples (s[2].start), samples (s[2].length), sampleRate);
    writeSine (programme.audio, samples (s[4].start), samples (s[4].length), 1000.0, 1.0, sampleRate);
    return programme;
}

juce::AudioBuffer<float> surroundOf (const juce::AudioBuffer<float>& stereo, const juce::AudioChannelSet& layout,
                                     double sampleRate)
{
    using Type = juce::AudioChannelSet::ChannelType;
    const auto length = stereo.getNumSamples();
    const auto* left = stereo.getReadPointer (0);
    // With a mono input, channel 0 serves as both left and right.
    const auto* right = stereo.getReadPointer (stereo.getNumChannels() > 1 ? 1 : 0);
    // 20 ms is 960 samples at 48 kHz.
    const auto delay = static_cast<int> (sampleRate * 0.020);
    // -8 dB is about 0.398 and -3 dB about 0.708.
    const auto room = gainForDb (-8.0), centre = gainForDb (-3.0);
    // A one-pole low-pass at about 120 Hz, run twice.
    const auto pole = static_cast<float> (std::exp (-kTwoPi * 120.0 / sampleRate));

    // The buffer is cleared, so a channel type that no branch handles stays silent.
    juce::AudioBuffer<float> out (layout.size(), length);
    out.clear();

    for (int ch = 0; ch < layout.size(); ++ch)
    {
        auto* to = out.getWritePointer (ch);
        const auto type = layout.getTypeOfChannel (ch);

        if (type == Type::left || type == Type::right)
            juce::FloatVectorOperations::copy (to, type == Type::left ? left : right, length);
        else if (type == Type::centre)
            for (int i = 0; i < length; ++i)
                to[i] = centre * 0.5f * (left[i] + right[i]);
        else if (type == Type::LFE)
        {
            float first = 0, second = 0;
            for (int i = 0; i < length; ++i)
            {
                // Two cascaded one-pole stages share one pole, about 0.984 at 48 kHz, and take the
                // mean of left and right as input.
                first = pole * first + (1.0f - pole) * 0.5f * (left[i] + right[i]);
                second = pole * second + (1.0f - pole) * first;
                to[i] = second;
            }
        }
        else if (type != Type::discreteChannel0 && type != Type::unknown)
        {
            // The left-hand channels take the left one, the others the right.
            const auto leftHand = juce::String (juce::AudioChannelSet::getAbbreviatedChannelTypeName (type)).startsWithChar ('L');
            // A channel whose abbreviated name starts with 'L' takes the left input; every other
            // one takes the right.
            const auto* from = leftHand ? left : right;
            // The first `delay` samples stay at the zero that clear() wrote.
            for (int i = delay; i < length; ++i)
                to[i] = room * from[i - delay];
        }
    }

    return out;
}
}  // namespace host
