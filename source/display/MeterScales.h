#pragma once

#include <vector>

/** The printed scales of the meter and the mapping of readings onto them.

    A position on a scale is a fraction: 0 is the left end of the printed arc,
    1 the right end. Every fraction function clamps its result to 0…1 and maps
    non-finite results to 0.
*/
namespace display
{

/** One printed mark of a scale. */
struct Mark
{
    double value;       // the reading, in the unit of its scale
    const char* label;  // UTF-8 text at the mark, or nullptr for a minor tick
    bool red;           // lies in the overload zone
};

/** PPM standard; the order of the "ppm_type" parameter's choices.
    Any value other than ebu and bbc means din. */
enum PpmType : int
{
    ebu = 0,  // type IIb
    bbc = 1,  // type IIa
    din = 2   // type I
};

/** VU marks; values are amplitude ratios to 0 VU. */
const std::vector<Mark>& vuMarks();

/** PPM marks; values are dB relative to alignment (DIN reading = value − 9). */
const std::vector<Mark>& ppmMarks (PpmType type);

/** Loudness marks; values in LUFS. */
const std::vector<Mark>& lufsMarks();

/** Fraction of an amplitude ratio to 0 VU: linear from 0 to +3 VU. */
double vuPos (double ratio);

/** Fraction of a level in dB relative to the PPM alignment level. */
double ppmPos (double dB, PpmType type);

/** What a PPM scale reads for a level in dB relative to alignment: the level
    itself, but on DIN's scale, whose 0 lies 9 dB above alignment, 9 less. */
double ppmScaleReading (double dB, PpmType type);

/** Fraction of a loudness in LUFS. */
double lufsPos (double lufs);

/** The loudness scales relative to a delivery target (0 LU = the target),
    linear in LU across the arc: EBU +9 spans −18…+9 LU, EBU +18 −36…+18 LU. */
enum RelativeScale : int
{
    ebuPlus9 = 0,
    ebuPlus18 = 1
};

/** Marks of a relative loudness scale; values in LU relative to the target,
    labels signed. */
const std::vector<Mark>& relativeMarks (RelativeScale scale);

/** Fraction of a loudness in LU relative to the target. */
double relativePos (double lu, RelativeScale scale);

/** The scales a Dial draws (its `scale` field); any other value draws VU. */
enum DialScale
{
    kScaleVu = 0,
    kScalePpmEbu = 1,  // the PPM scales follow in display::PpmType's order
    kScalePpmBbc = 2,
    kScalePpmDin = 3,
    kScaleLufs = 4,
    kScaleEbuPlus9 = 5,  // the relative loudness scales follow in display::RelativeScale's order
    kScaleEbuPlus18 = 6
};

/** Whether a dial scale reads loudness relative to a delivery target
    (kScaleEbuPlus9, kScaleEbuPlus18). */
bool isRelative (int scale);

/** Whether a dial scale reads loudness: the absolute one or a relative one. */
bool isLoudness (int scale);

/** The marks of a dial scale, in its unit (see the typed tables above);
    any scale that is not a DialScale has VU's. */
const std::vector<Mark>& marksOf (int scale);

/** Fraction of a reading in a dial scale's own unit, as its marks are
    given: an amplitude ratio on VU, dB relative to alignment on PPM, LUFS on
    the absolute loudness scale, LU from the target on the relative ones. */
double fractionOf (int scale, double value);

/** Fraction of a loudness in LUFS on a loudness dial scale (kScaleLufs,
    kScaleEbuPlus9, kScaleEbuPlus18): on the absolute scale as it is, on the
    relative ones its distance from the target (LUFS) in LU. */
double loudnessPos (int scale, double lufs, double target);

/** The loudness in LUFS at a mark of a loudness dial scale: a relative
    scale's marks lie at their LU from the target. */
double markLoudness (int scale, const Mark& mark, double target);

/** Where the overload zone of a dial scale begins, as a fraction; negative
    when the scale has none (the loudness scales). */
double overloadStart (int scale);

}  // namespace display
