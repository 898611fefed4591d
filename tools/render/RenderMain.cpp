// velmora-render: paints a dial with the software renderer and writes PNGs,
// so that people can look at the faces without a host.
//
//   velmora-render --out FILE [--scale 0-6] [--theme dark|light] [--size WxH]
//                  [--mini] [--needle F] [--ghost F] [--momentary F]
//                  [--integrated F] [--readouts N] [--channel L] [--label VU]
//   velmora-render --pictures DIR     a set of every scale in both themes
//
// Needle values are scale fractions (0…1). The theme is chosen for this run
// only: the user's settings are never read or written.
#include "display/Dial.h"
#include "display/MeterScales.h"
#include "display/SignedText.h"
#include "look/Palette.h"
#include "shared/ScopedDrawing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{

// Everything one PNG needs. The defaults are a dark 300x200 face of scale 0 with the main needle
// at 0.6 of the scale; targetMark stays -1 and the band 0 to 0 on every picture except the
// loudness-target ones.
struct Picture
{
    juce::String name;
    bool light = false;
    int width = 300, height = 200;
    int scale = 0;
    bool mini = false;
    DialNeedles needles { .needle = 0.6 };
    int readouts = 0;
    juce::String channel, label;
    double targetMark = -1, bandFrom = 0, bandTo = 0;
    juce::String scaleName;
};

// Returns the first count of four fixed readouts, with count clamped to 0 to 4: 2 gives LEVEL and
// HELD, 7 gives all four, a negative count gives none. LEVEL and HELD show LUFS on loudness scales
// and dB otherwise.
std::vector<Dial::Readout> sampleReadouts (int count, int scale)
{
    const auto& p = look::palette();
    const std::vector<Dial::Readout> all {
        { "LEVEL", signedText (-3.24, true), display::isLoudness (scale) ? "LUFS" : "dB", p.needle },
        { "HELD", signedText (-1.05, true), display::isLoudness (scale) ? "LUFS" : "dB", p.ghost.withAlpha (1.0f) },
        { "INTEGRATED", signedText (-23.0, false), "LUFS", p.integrated },
        { "TRUE PEAK", signedText (0.4, true), "dBTP", p.overload },
    };
    return { all.begin(), all.begin() + juce::jlimit (0, (int) all.size(), count) };
}

// Returns false if the file can't be opened or the PNG can't be written; a failed paint is not
// reported.
bool writePicture (const Picture& pic, const juce::File& file)
{
    // Must come first: sampleReadouts and the background fill read look::palette(), so the theme
    // has to be set before they run.
    look::setLightThemeForThisProcess (pic.light);

    Dial dial;
    dial.setSize (pic.width, pic.height);
    dial.setFace ({ pic.scale, pic.targetMark, pic.bandFrom, pic.bandTo, pic.scaleName });
    dial.mini = pic.mini;
    dial.setNeedles (pic.needles);
    dial.channelLabel = pic.channel;
    dial.scaleLabel = pic.label;
    dial.readouts = sampleReadouts (pic.readouts, pic.scale);

    // Cleared to transparent, then filled with the palette background below, so the saved PNG has
    // no see-through pixels.
    juce::Image image (juce::Image::ARGB, pic.width, pic.height, true, juce::SoftwareImageType());
    {
        const shared::ScopedDrawing drawing;
        // The inner block ends the Graphics before the image is encoded, so the PNG holds the
        // finished painting.
        juce::Graphics g (image);
        g.fillAll (look::palette().background);
        dial.paint (g);
    }

    file.getParentDirectory().createDirectory();
    // A JUCE FileOutputStream writes after the end of an existing file, so the old file is deleted
    // first; otherwise a second run would append to it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

// Per theme, 3 pictures for each of scales 0 to 4 (labels, readouts, mini) and 2 for each of the 3
// target scales, so 21 per theme and 42 in all.
std::vector<Picture> pictureSet()
{
    const char* scaleNames[] = { "vu", "ebu", "bbc", "din", "lufs" };
    const char* scaleLabels[] = { "VU", "EBU", "BBC", "DIN", "" };
    std::vector<Picture> set;

    for (const bool light : { false, true })
    {
        const juce::String theme = light ? "light" : "dark";

        for (int scale = 0; scale <= 4; ++scale)
        {
            // Scale 4 is treated as the loudness face. It hides the ghost needle, and its wide
            // picture alone shows the momentary and integrated needles with 4 readouts.
            const auto lufs = scale == 4;
            Picture stereo;
            stereo.name = juce::String (scaleNames[scale]) + "-labels-" + theme;
            stereo.light = light;
            stereo.scale = scale;
            stereo.needles.needle = lufs ? 0.55 : 0.62;
            stereo.needles.ghost = 0.8;
            stereo.needles.showGhost = ! lufs;
            stereo.channel = "L";
            stereo.label = scaleLabels[scale];
            set.push_back (stereo);

            Picture wide = stereo;
            wide.name = juce::String (scaleNames[scale]) + "-readouts-" + theme;
            wide.width = 616;
            wide.height = 236;
            wide.readouts = lufs ? 4 : 2;
            wide.needles.momentary = 0.7;
            wide.needles.integrated = 0.5;
            wide.needles.showMomentary = wide.needles.showIntegrated = lufs;
            set.push_back (wide);

            // Copied from stereo rather than wide, so the mini face has no readouts and no extra
            // needles.
            Picture mini = stereo;
            mini.name = juce::String (scaleNames[scale]) + "-mini-" + theme;
            mini.mini = true;
            mini.width = 200;
            mini.height = 80;
            set.push_back (mini);
        }

        // The loudness scales with the delivery target (EBU R128, -23 LUFS
        // +- 0.5 LU) marked, as the window shows them.
        const auto dot = juce::String::fromUTF8 (" \xc2\xb7 EBU R128 ") + kMinus + "23";
        // Target and band are turned into scale fractions here. For example, -23 LUFS has a band
        // from -23.5 to -22.5, and the +9 and +18 scales use 0 LU with plus or minus 0.5 around
        // it. The integrated needle then sits on the band's lower edge, and momentary sits 0.08 of
        // the scale above the target.
        const struct
        {
            const char* name;
            int scale;
            double target, bandFrom, bandTo;
            juce::String scaleName;
        } loudnessScales[] {
            { "lufs-target", display::kScaleLufs, display::lufsPos (-23.0), display::lufsPos (-23.5), display::lufsPos (-22.5), "LUFS" + dot },
            { "ebu9", display::kScaleEbuPlus9, display::relativePos (0.0, display::ebuPlus9), display::relativePos (-0.5, display::ebuPlus9), display::relativePos (0.5, display::ebuPlus9), "LU +9" + dot },
            { "ebu18", display::kScaleEbuPlus18, display::relativePos (0.0, display::ebuPlus18), display::relativePos (-0.5, display::ebuPlus18), display::relativePos (0.5, display::ebuPlus18), "LU +18" + dot },
        };

        for (const auto& l : loudnessScales)
        {
            Picture wide;
            wide.name = juce::String (l.name) + "-readouts-" + theme;
            wide.light = light;
            wide.scale = l.scale;
            wide.width = 616;
            wide.height = 236;
            wide.readouts = 4;
            wide.needles.needle = l.target;
            wide.needles.momentary = l.target + 0.08;
            wide.needles.integrated = l.bandFrom;
            wide.needles.showMomentary = wide.needles.showIntegrated = true;
            wide.targetMark = l.target;
            wide.bandFrom = l.bandFrom;
            wide.bandTo = l.bandTo;
            wide.scaleName = l.scaleName;
            set.push_back (wide);

            // Keeps the wide picture's target mark, band and needles but drops its readouts.
            Picture mini = wide;
            mini.name = juce::String (l.name) + "-mini-" + theme;
            mini.mini = true;
            mini.width = 200;
            mini.height = 80;
            mini.readouts = 0;
            set.push_back (mini);
        }
    }

    return set;
}

double number (const juce::String& s) { return s.getDoubleValue(); }

// Returns 0 on success, 1 if a picture fails to write and 2 for bad arguments. If --pictures
// appears anywhere, every other argument is ignored.
int run (const juce::StringArray& args)
{
    if (args.contains ("--pictures"))
    {
        // A relative DIR is taken from the working directory. If --pictures is the last argument,
        // args[] gives an empty string and the pictures land in the working directory itself.
        const juce::File dir (juce::File::getCurrentWorkingDirectory().getChildFile (args[args.indexOf ("--pictures") + 1]));

        for (const auto& pic : pictureSet())
            if (! writePicture (pic, dir.getChildFile (pic.name + ".png")))
                return 1;

        // Builds the set a second time only to count it.
        std::cout << "wrote " << pictureSet().size() << " pictures to " << dir.getFullPathName() << "\n";
        return 0;
    }

    Picture pic;
    juce::File out;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // Advances i so a flag's value is not read as a flag. After the last argument it yields an
        // empty string, so a trailing --scale sets scale 0.
        const auto next = [&] { return args[++i]; };

        if (a == "--out")
            out = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (a == "--scale")
            pic.scale = next().getIntValue();
        else if (a == "--theme")
            pic.light = next() == "light";
        else if (a == "--size")
        {
            const auto s = next();
            // "616x236" gives 616 and 236, and X works as well. "616" alone gives width 616 and
            // height 0, which the check below rejects.
            pic.width = s.upToFirstOccurrenceOf ("x", false, true).getIntValue();
            pic.height = s.fromFirstOccurrenceOf ("x", false, true).getIntValue();
        }
        else if (a == "--mini")
            pic.mini = true;
        else if (a == "--needle")
            pic.needles.needle = number (next());
        else if (a == "--ghost")
        {
            // Giving a value also turns that needle on; --needle has no such switch, since the
            // main needle is always drawn.
            pic.needles.ghost = number (next());
            pic.needles.showGhost = true;
        }
        else if (a == "--momentary")
        {
            pic.needles.momentary = number (next());
            pic.needles.showMomentary = true;
        }
        else if (a == "--integrated")
        {
            pic.needles.integrated = number (next());
            pic.needles.showIntegrated = true;
        }
        else if (a == "--readouts")
            pic.readouts = next().getIntValue();
        else if (a == "--channel")
            pic.channel = next();
        else if (a == "--label")
            pic.label = next();
        else
        {
            std::cerr << "velmora-render: unknown argument " << a << "\n";
            return 2;
        }
    }

    // A default File means --out was never given.
    if (out == juce::File() || pic.width <= 0 || pic.height <= 0)
    {
        std::cerr << "usage: velmora-render --out FILE [--scale N] [--theme dark|light] [--size WxH] [--mini] ...\n"
                     "       velmora-render --pictures DIR\n";
        return 2;
    }

    return writePicture (pic, out) ? 0 : 1;
}

}  // namespace

int main (int argc, char** argv)
{
    // The look is chosen per picture for this process only (see
    // writePicture): the user's settings file is never read or written.
    const juce::ScopedJuceInitialiser_GUI juceInit;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return run (args);
}
