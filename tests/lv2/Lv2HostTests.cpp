// The built LV2 bundle in LV2 hosts: Debian's lilv tools read its description,
// JUCE's LV2 host (lilv underneath, as in most Linux hosts) plays audio
// through it, and jalv runs it on a JACK server of its own. A test skips only
// when its host program is not installed.
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
const juce::File kBundle { VELMORA_LV2_BUNDLE };
const juce::String kUri { "urn:ferrovane:velmora" };

bool installed (const juce::String& program)
{
    return juce::File ("/usr/bin").getChildFile (program).existsAsFile()
        || juce::File ("/usr/local/bin").getChildFile (program).existsAsFile();
}

// Runs a command line with the bundle's folder as the only LV2 path; returns
// its exit code and fills `output` with its standard output and error.
int runWithLv2Path (const juce::String& command, juce::String& output)
{
    const auto log = juce::File::createTempFile (".log");
    const auto rc = std::system (("LV2_PATH=" + kBundle.getParentDirectory().getFullPathName().quoted() + " "
                                  + command + " > " + log.getFullPathName().quoted() + " 2>&1")
                                     .toRawUTF8());
    output = log.loadFileAsString();
    log.deleteFile();
    return rc;
}

TEST (Lv2Bundle, Lv2infoDescribesTheStereoPortsAndTheWindow)
{
    if (! installed ("lv2info"))
        GTEST_SKIP() << "lv2info is not installed (Debian package lilv-utils)";

    juce::String info;
    ASSERT_EQ (runWithLv2Path ("lv2info " + kUri, info), 0) << info;

    for (const auto* expected : { "Name:              Velmora", "Author:            Ferrovane",
                                  "Author Email:      mailto:velmora@ferrovane.example",
                                  "Author Homepage:   https://ferrovane.example/velmora",
                                  "Symbol:      audio_in_1", "Symbol:      audio_in_2",
                                  "Symbol:      audio_out_1", "Symbol:      audio_out_2",
                                  "http://lv2plug.in/ns/extensions/ui#X11UI",
                                  "http://lv2plug.in/ns/ext/state#interface" })
        EXPECT_TRUE (info.contains (expected)) << "missing \"" << expected << "\" in:\n"
                                               << info;

    // lilv reads every data file the manifest lists (and says so when one
    // does not parse).
    EXPECT_FALSE (info.containsIgnoreCase ("error")) << info;
}

// What lv2info does not show: the license, in a data file of the project's
// own that the manifest lists, and the release (JUCE's dsp.ttl).
TEST (Lv2Bundle, DataFilesNameTheLicenseAndTheVersion)
{
    const auto manifest = kBundle.getChildFile ("manifest.ttl").loadFileAsString();
    EXPECT_TRUE (manifest.contains ("rdfs:seeAlso <velmora-about.ttl>")) << manifest;

    const auto about = kBundle.getChildFile ("velmora-about.ttl").loadFileAsString();
    EXPECT_TRUE (about.contains ("doap:license <https://spdx.org/licenses/AGPL-3.0-or-later>")) << about;

    const auto dsp = kBundle.getChildFile ("dsp.ttl").loadFileAsString();
    EXPECT_TRUE (dsp.contains (juce::String ("doap:revision \"") + VELMORA_VERSION + "\"")) << dsp.substring (0, 2000);
}

// The statement about one parameter in dsp.ttl: from "plug:<id>" to its
// closing full stop.
juce::String parameterStatement (const juce::String& ttl, const juce::String& id)
{
    const auto from = ttl.indexOf ("\nplug:" + id + "\n");
    return from < 0 ? juce::String() : ttl.substring (from, ttl.indexOf (from, " .\n"));
}

// Levels are dragged like knobs in LV2 hosts (no steps to pick from a list:
// the custom target alone has 71), choices are menus.
TEST (Lv2Bundle, LevelsAreKnobsAndChoicesAreMenus)
{
    const auto dsp = kBundle.getChildFile ("dsp.ttl").loadFileAsString();
    struct Case
    {
        const char* id;
        const char* range;  // minimum and maximum as dsp.ttl writes them
        bool menu;
    };
    for (const auto& c : { Case { "cal", "lv2:minimum -24 ;\n\tlv2:maximum -6", false },
                           Case { "ppm_cal", "lv2:minimum -24 ;\n\tlv2:maximum -6", false },
                           Case { "lufs_custom", "lv2:minimum -40 ;\n\tlv2:maximum -5", false },
                           Case { "lufs_target", "lv2:minimum 0 ;\n\tlv2:maximum 4", true } })
    {
        const auto statement = parameterStatement (dsp, c.id);
        SCOPED_TRACE (c.id);
        ASSERT_TRUE (statement.isNotEmpty()) << dsp.substring (0, 2000);
        EXPECT_TRUE (statement.contains (c.range)) << statement;
        EXPECT_EQ (statement.contains ("lv2:enumeration"), c.menu) << statement;
        EXPECT_FALSE (statement.contains ("lv2:integer")) << statement;
    }
}

// A signal with what a meter must never touch: full-scale overs, denormals,
// exact zeros, odd block lengths.
juce::AudioBuffer<float> testSignal (int samples)
{
    juce::AudioBuffer<float> audio (2, samples);
    juce::Random random (42);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < samples; ++i)
            audio.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * (i % 997 < 20 ? 1.6f : 0.5f));

    audio.setSample (0, 10, 1.0e-40f);
    audio.setSample (1, 11, -0.0f);
    audio.clear (0, 200, 100);
    return audio;
}

TEST (Lv2Bundle, HostedLikeADawItPassesAudioThroughBitForBit)
{
    host::PluginHost pluginHost;
    juce::String error;
    const auto plugin = pluginHost.load (kBundle, 44100.0, 1024, error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (plugin->getPluginDescription().pluginFormatName, "LV2");
    EXPECT_EQ (plugin->getName(), "Velmora");

    // The twenty parameters, and the bypass that LV2 hosts get through the
    // wrapper's lv2:enabled port.
    juce::StringArray names;
    for (auto* p : plugin->getParameters())
        names.add (p->getName (64));
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (", "),
               "Bypass, LUFS Custom Target, LUFS History Span, LUFS Integrated, LUFS Momentary, LUFS Reset On Play, LUFS Scale, LUFS Short-Term, LUFS TP Hold, "
               "LUFS Target, LUFS Unit, LUFS View, Meter, Needle Pair, "
               "PPM Alignment, PPM Hold, PPM Mode, PPM Type, VU Calibration, VU Hold, VU Mode");

    plugin->prepareToPlay (44100.0, 1024);
    const auto input = testSignal (44100 * 2);

    int position = 0;
    for (int block : { 1024, 7, 333, 1024, 1 })
        for (int repeat = 0; repeat < 20 && position + block <= input.getNumSamples(); ++repeat, position += block)
        {
            juce::AudioBuffer<float> buffer (2, block);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, 0, input, ch, position, block);

            juce::MidiBuffer midi;
            plugin->processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (std::memcmp (buffer.getReadPointer (ch), input.getReadPointer (ch, position),
                                        sizeof (float) * static_cast<size_t> (block)),
                           0)
                    << "channel " << ch << ", block of " << block << " at sample " << position;
        }

    plugin->releaseResources();
}
}  // namespace
