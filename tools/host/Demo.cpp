// The demo: the VST3 bundle loaded through JUCE's hosting, its editor in a
// host window on the X display, audio played through it block by block, and
// screenshots (ImageMagick `import`) of the window in each meter mode.
//
// The plug-in reads its theme and language once per process from the user's
// settings file, so each theme runs in a process of its own, with HOME
// pointing at a temporary folder that holds the chosen settings: the user's
// own settings are never read or written.
#include "Demo.h"

#include "DemoProgramme.h"
#include "HostedPlugin.h"
#include "MessagePump.h"
#include "TerminalProgress.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <cstdlib>
#include <span>
#include <iostream>

namespace host
{
namespace
{
constexpr double kProgrammeRate = 48000.0;
constexpr double kSecondsPerPicture = 0.5;  // audio played in real time before each picture
// Where REPORT sits in LUFS mode's bar of the 640 x 360 window.
const juce::Point<int> kReportButton { 573, 330 };
// Audio played in real time before a moment. Played faster, a stretch of
// audio reaches the window as one peak, which its hold (up to 3 s) and
// ghost needle would then show; by the moment that peak has long gone.
constexpr double kPrerollSeconds = 4.0;
// The pictures of one moment: each meter mode, LUFS mode again on the
// relative loudness scales (EBU +9 and EBU +18), and its loudness history
// over the last minute on the EBU +9 scale.
struct Shown
{
    const char* name;
    int meter;          // choice index of "meter"
    int lufsScale = 0;  // choice index of "lufs_scale"
    int lufsView = 0;   // choice index of "lufs_view"
    int pair = 0;       // choice index of "meter_pair": on a surround bus only
};
const Shown kShown[] { { "vu", 0 }, { "ppm", 1 }, { "lufs", 2 }, { "lufs-ebu9", 2, 1 }, { "lufs-ebu18", 2, 2 }, { "lufs-history", 2, 1, 1 } };
// On a 5.1 bus: the needles on the front pair, then on the surround pair.
const Shown kShownSurround[] { { "surround-vu", 0 }, { "surround-ppm", 1, 0, 0, 2 }, { "surround-lufs", 2 } };
// Among the plug-in's parameters: "lufs_scale", "lufs_view", "lufs_span" and "meter_pair".
constexpr int kLufsScaleParameter = 15, kLufsViewParameter = 17, kLufsSpanParameter = 18, kMeterPairParameter = 19;
constexpr int kPairChoices = 4;

// Audio to play: the built-in programme or a file, read block by block so
// that long files never sit in memory whole.
class DemoAudio
{
public:
    // The programme over the layout's channels: the built-in one spread
    // over a surround layout, a file's channels as they are.
    bool open (const juce::File& file, const juce::AudioChannelSet& channels, juce::String& error)
    {
        layout = channels;

        if (file == juce::File())
        {
            programme = makeDemoProgramme (kProgrammeRate);
            if (layout.size() > 2)
                programme.audio = surroundOf (programme.audio, layout, kProgrammeRate);
            rate = kProgrammeRate;
            length = programme.audio.getNumSamples();
            name = "the built-in programme";
            return true;
        }

        formats.registerBasicFormats();
        reader.reset (formats.createReaderFor (file));
        if (reader == nullptr)
        {
            error = "cannot read " + file.getFullPathName() + " (WAV or FLAC expected)";
            return false;
        }

        rate = reader->sampleRate;
        length = reader->lengthInSamples;
        name = file.getFileName();
        return rate > 0 && length > 0 ? true : (error = file.getFullPathName() + " holds no audio", false);
    }

    // Fills the buffer's first `count` samples from `start` on; a mono
    // file plays on both channels of a stereo buffer.
    void read (juce::AudioBuffer<float>& buffer, juce::int64 start, int count)
    {
        if (reader != nullptr)
        {
            reader->read (&buffer, 0, count, start, true, true);
            return;
        }

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.copyFrom (ch, 0, programme.audio, ch, static_cast<int> (start), count);
    }

    int channels() const { return layout.size(); }

    std::vector<double> defaultMoments() const
    {
        if (reader == nullptr)
        {
            std::vector<double> moments;
            for (const auto& section : programme.sections)
                if (section.name == "alignment tone" || section.name == "speech" || section.name == "over")
                    moments.push_back (section.start + section.length - 3 * kSecondsPerPicture - 0.1);
            return moments;
        }

        return { seconds() / 2 };
    }

    double seconds() const { return static_cast<double> (length) / rate; }

    double rate = 0;
    juce::int64 length = 0;
    juce::String name;
    juce::AudioChannelSet layout = juce::AudioChannelSet::stereo();

private:
    DemoProgramme programme;
    juce::AudioFormatManager formats;
    std::unique_ptr<juce::AudioFormatReader> reader;
};

struct HostWindow : juce::DocumentWindow
{
    HostWindow() : juce::DocumentWindow ("Velmora demo", juce::Colours::black, 0, true) {}
};

// A temporary HOME holding the settings the pictures are taken with, in its
// .config folder (XDG_CONFIG_HOME is cleared, so that it is the one used).
class DemoHome
{
public:
    explicit DemoHome (bool light)
    {
        const auto file = folder.getChildFile (".config/Ferrovane/Velmora.settings");
        file.getParentDirectory().createDirectory();
        file
            .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                              "  <VALUE name=\"lang\" val=\"1\"/>\n"
                              "  <VALUE name=\"theme\" val=\""
                              + juce::String (light ? 1 : 0) + "\"/>\n"
                                                               "</PROPERTIES>\n");
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
    }

    ~DemoHome() { folder.deleteRecursively(); }

private:
    juce::File folder { juce::File::createTempFile ("velmora-demo-home") };
};

class DemoRun
{
public:
    DemoRun (const DemoOptions& o, DemoAudio& a, juce::AudioPluginInstance& p)
        : options (o), audio (a), plugin (p)
    {
        block.setSize (audio.channels(), options.blockSize);
        original.setSize (audio.channels(), options.blockSize);
    }

    void openWindow()
    {
        window = std::make_unique<HostWindow>();
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (plugin.createEditorIfNeeded(), true);
        window->setTopLeftPosition (60, 60);
        window->setVisible (true);
        window->toFront (true);
        pumpFor (1500);  // the plug-in's own window maps and paints
    }

    void closeWindow()
    {
        // As a DAW closes a plug-in window: the editor goes first.
        std::unique_ptr<juce::Component> editor (window->getContentComponent());
        window->clearContentComponent();
        editor.reset();
        window.reset();
    }

    // Plays up to shortly before `moment` as fast as the machine allows, the
    // rest in real time as a host does, and then takes one picture per meter
    // mode, each after another half second of audio.
    bool playAndPicture (double moment, const juce::String& theme)
    {
        playFastUntil (secondsToSample (moment - kPrerollSeconds));
        playRealTime (moment - static_cast<double> (position) / audio.rate);

        const auto shownSet = options.surround ? std::span<const Shown> (kShownSurround) : std::span<const Shown> (kShown);
        for (const auto& shown : shownSet)
        {
            setMeter (shown);
            playRealTime (kSecondsPerPicture);

            const auto at = static_cast<double> (position) / audio.rate;
            const auto file = options.pictures.getChildFile ("velmora-" + theme + "-" + shown.name + "-"
                                                             + juce::String (at, 1) + "s.png");
            if (! screenshot (file))
            {
                std::cerr << "velmora-host: could not take a picture into " << file.getFullPathName()
                          << " (is ImageMagick installed?)\n";
                return false;
            }
            std::cout << "picture: " << file.getFullPathName() << "\n";
        }
        return true;
    }

    void playToEnd() { playFastUntil (audio.length); }

    // Presses REPORT in LUFS mode as a user does (a click on the X display)
    // and keeps the report's picture, written into the documents folder's
    // Velmora, as velmora-<theme>-report.png.
    bool pictureReport (const juce::String& theme)
    {
        setMeter (kShown[2]);
        pumpFor (500);

        const auto reports = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Velmora");
        const auto* content = window->getContentComponent();
        const auto scale = content->getWidth() / 640.0;
        const auto at = content->getScreenPosition() + (kReportButton.toDouble() * scale).roundToInt();
        const auto click = "xdotool mousemove --sync " + juce::String (at.x) + " " + juce::String (at.y) + " click 1";

        if (std::system (click.toRawUTF8()) != 0)
        {
            std::cerr << "velmora-host: could not press REPORT (is xdotool installed?)\n";
            return false;
        }

        for (int waited = 0; waited < 20000; waited += 100)
        {
            const auto pictures = reports.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*.png");
            if (! pictures.isEmpty())
            {
                const auto file = options.pictures.getChildFile ("velmora-" + theme + "-report.png");
                if (! pictures[0].copyFileTo (file))
                    break;
                std::cout << "picture: " << file.getFullPathName() << "\n";
                return true;
            }
            pumpFor (100);
        }

        std::cerr << "velmora-host: REPORT wrote no picture into " << reports.getFullPathName() << "\n";
        return false;
    }

    juce::int64 changedSamples = 0;
    juce::int64 position = 0;

private:
    juce::int64 secondsToSample (double seconds) const
    {
        return juce::jlimit<juce::int64> (0, audio.length, static_cast<juce::int64> (seconds * audio.rate));
    }

    void processNextBlock()
    {
        const auto count = static_cast<int> (juce::jmin<juce::int64> (options.blockSize, audio.length - position));
        block.setSize (audio.channels(), count, false, false, true);
        audio.read (block, position, count);
        original.makeCopyOf (block, true);

        juce::MidiBuffer midi;
        plugin.processBlock (block, midi);

        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < count; ++i)
                if (block.getSample (ch, i) != original.getSample (ch, i))
                    ++changedSamples;

        position += count;
    }

    void playFastUntil (juce::int64 end)
    {
        TerminalProgress progress ("playing " + audio.name, audio.seconds());
        const auto showProgress = audio.seconds() > 30.0;
        auto lastPump = juce::Time::getMillisecondCounter();

        while (position < end)
        {
            processNextBlock();

            // Keep the window alive while a long file plays.
            if (juce::Time::getMillisecondCounter() - lastPump > 100)
            {
                pumpFor (1);
                lastPump = juce::Time::getMillisecondCounter();
                if (showProgress)
                    progress.update (static_cast<double> (position) / audio.rate);
            }
        }
    }

    void playRealTime (double seconds)
    {
        const auto end = juce::jmin (audio.length, position + static_cast<juce::int64> (seconds * audio.rate));
        const auto startMs = juce::Time::getMillisecondCounterHiRes();
        const auto startSample = position;

        while (position < end)
        {
            processNextBlock();
            const auto dueMs = startMs + 1000.0 * static_cast<double> (position - startSample) / audio.rate;
            pumpFor (juce::jmax (1, static_cast<int> (dueMs - juce::Time::getMillisecondCounterHiRes())));
        }
    }

    void setMeter (const Shown& shown)
    {
        const auto& parameters = plugin.getParameters();
        parameters[0]->setValueNotifyingHost (static_cast<float> (shown.meter) / 2.0f);
        parameters[kLufsScaleParameter]->setValueNotifyingHost (static_cast<float> (shown.lufsScale) / 2.0f);
        parameters[kLufsViewParameter]->setValueNotifyingHost (static_cast<float> (shown.lufsView));
        parameters[kLufsSpanParameter]->setValueNotifyingHost (0.0f);  // a minute: the programme is short
        if (options.surround)
            parameters[kMeterPairParameter]->setValueNotifyingHost (static_cast<float> (shown.pair) / (kPairChoices - 1));
    }

    bool screenshot (const juce::File& file)
    {
        pumpFor (100);
        const auto* content = window->getContentComponent();
        const auto origin = content->getScreenPosition();
        const auto command = "import -silent -window root -crop " + juce::String (content->getWidth()) + "x"
            + juce::String (content->getHeight()) + "+" + juce::String (origin.x) + "+"
            + juce::String (origin.y) + " +repage " + file.getFullPathName().quoted();
        return std::system (command.toRawUTF8()) == 0 && file.existsAsFile();
    }

    static void pumpFor (int milliseconds)
    {
        pumpMessagesFor (milliseconds);
    }

    const DemoOptions& options;
    DemoAudio& audio;
    juce::AudioPluginInstance& plugin;
    juce::AudioBuffer<float> block, original;
    std::unique_ptr<HostWindow> window;
};

// Puts the plug-in on a bus of the layout, input and output alike, as a host's track of that width does.
bool onBus (juce::AudioPluginInstance& plugin, const juce::AudioChannelSet& layout)
{
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (layout);
    buses.outputBuses.add (layout);
    return plugin.setBusesLayout (buses);
}

// Runs this program once per theme, each in its own process.
int runBothThemes (const DemoOptions& options)
{
    for (const auto* theme : { "dark", "light" })
    {
        juce::StringArray args { options.self.getFullPathName(), "demo", options.bundle.getFullPathName(),
                                 "--theme", theme, "--pictures", options.pictures.getFullPathName(),
                                 "--block", juce::String (options.blockSize) };
        if (options.surround)
            args.add ("--surround");
        if (options.report)
            args.add ("--report");
        if (options.audioFile != juce::File())
            args.add (options.audioFile.getFullPathName());
        for (auto moment : options.moments)
            args.addArray ({ "--at", juce::String (moment) });

        juce::StringArray quoted;
        for (const auto& arg : args)
            quoted.add (arg.replace ("'", "'\\''").quoted ('\''));

        if (const auto rc = std::system (quoted.joinIntoString (" ").toRawUTF8()); rc != 0)
            return 1;
    }
    return 0;
}

int runOneTheme (const DemoOptions& options)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::cerr << "velmora-host: the demo needs an X display for the plug-in's window "
                     "(tools/run.sh starts a private one with Xvfb)\n";
        return 1;
    }

    DemoAudio audio;
    juce::String error;
    const auto layout = options.surround ? juce::AudioChannelSet::create5point1() : juce::AudioChannelSet::stereo();
    if (! audio.open (options.audioFile, layout, error))
    {
        std::cerr << "velmora-host: " << error << "\n";
        return 1;
    }

    const DemoHome home (options.theme == "light");
    PluginHost pluginHost;
    auto plugin = pluginHost.load (options.bundle, audio.rate, options.blockSize, error);
    if (plugin == nullptr)
    {
        std::cerr << "velmora-host: could not load " << options.bundle.getFullPathName() << ": " << error << "\n";
        return 1;
    }

    if (options.surround && ! onBus (*plugin, layout))
    {
        std::cerr << "velmora-host: the plug-in does not take a " << layout.getDescription() << " bus\n";
        return 1;
    }

    plugin->prepareToPlay (audio.rate, options.blockSize);
    options.pictures.createDirectory();

    auto moments = options.moments.empty() ? audio.defaultMoments() : options.moments;
    std::sort (moments.begin(), moments.end());

    std::cout << "demo (" << options.theme << " theme): " << audio.name << ", " << juce::String (audio.seconds(), 1)
              << " s at " << audio.rate << " Hz in blocks of " << options.blockSize << "\n";

    DemoRun run (options, audio, *plugin);
    run.openWindow();

    bool ok = true;
    for (auto moment : moments)
    {
        if (run.position >= audio.length)
            break;
        ok = run.playAndPicture (moment, options.theme) && ok;
    }
    run.playToEnd();
    if (options.report)
        ok = run.pictureReport (options.theme) && ok;
    run.closeWindow();
    plugin->releaseResources();

    if (run.changedSamples != 0)
    {
        std::cerr << "velmora-host: the plug-in changed " << run.changedSamples << " samples\n";
        return 1;
    }

    std::cout << "audio passed through unchanged (" << run.position << " samples per channel)\n";
    return ok ? 0 : 1;
}
}  // namespace

int writeProgramme (const juce::File& file)
{
    const auto programme = makeDemoProgramme (kProgrammeRate);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    const auto isWav = dynamic_cast<juce::WavAudioFormat*> (format) != nullptr;

    if (format == nullptr || ! (isWav || dynamic_cast<juce::FlacAudioFormat*> (format) != nullptr))
    {
        std::cerr << "velmora-host: write the programme to a .wav or .flac file\n";
        return 2;
    }

    file.deleteFile();
    // A 32-bit WAV holds floating-point samples.
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    const std::unique_ptr<juce::AudioFormatWriter> writer (
        stream->openedOk() ? format->createWriterFor (stream.get(), kProgrammeRate, 2, isWav ? 32 : 24, {}, 0) : nullptr);
    if (writer != nullptr)
        stream.release();  // the writer owns it now

    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (programme.audio, 0, programme.audio.getNumSamples()))
    {
        std::cerr << "velmora-host: could not write " << file.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "programme: " << file.getFullPathName() << "\n";
    for (const auto& section : programme.sections)
        std::cout << "  " << juce::String (section.start, 1) << " s  " << section.name << "\n";
    return 0;
}

int runDemo (const DemoOptions& options)
{
    return options.theme == "both" ? runBothThemes (options) : runOneTheme (options);
}
}  // namespace host
