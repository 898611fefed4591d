// The plug-in's window in a real host window on a real X display: the built
// bundle is loaded through JUCE's VST3 hosting, its editor opened as a DAW
// opens it, and the real mouse (xdotool) clicks and drags on it. Run under
// tests/support/with-xvfb.sh, each test in a process of its own
// (tests/support/each-test-alone.sh): the plug-in reads language and theme
// once per process. Pictures go to $VELMORA_PICTURES (or the working folder),
// and each is checked to show what its name says.
#include "HostedPlugin.h"
#include "MessagePump.h"
#include "support/PixelProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
const juce::File kBundle { VELMORA_VST3_BUNDLE };

// The colours the plug-in paints with in each theme.
struct ThemeColours
{
    juce::Colour background, panel, text, control;
};

const ThemeColours kDarkColours { juce::Colour (0xff080b10), juce::Colour (0xff14181e), juce::Colour (0xffe8ecf0), juce::Colour (0xff1d232b) };
const ThemeColours kLightColours { juce::Colour (0xffc9c7c1), juce::Colour (0xffb9b6ae), juce::Colour (0xff202124), juce::Colour (0xffa9a69e) };

const auto* const kModeTipEnglish = "Meter mode: VU (300 ms ballistics), PPM (quasi-peak) or LUFS (EBU R128 loudness). "
                                    "Each mode has its own controls.";
const auto* const kModeTipSpanish = "Modo de medida: VU (bal\xc3\xadstica de 300 ms), PPM (cuasi pico) o LUFS (sonoridad EBU R128). "
                                    "Cada modo tiene sus propios controles.";

juce::File picturesFolder()
{
    const auto* env = std::getenv ("VELMORA_PICTURES");
    auto folder = env != nullptr ? juce::File (env) : juce::File::getCurrentWorkingDirectory().getChildFile ("pictures");
    folder.createDirectory();
    return folder;
}

void pump (int milliseconds)
{
    host::pumpMessagesFor (milliseconds);
}

// Pumps events until the condition holds or the time runs out.
template <typename Condition>
bool pumpUntil (Condition condition, int timeoutMs = 5000)
{
    for (int waited = 0; waited < timeoutMs; waited += 20)
    {
        if (condition())
            return true;
        pump (20);
    }
    return condition();
}

int run (const juce::String& command)
{
    return std::system (command.toRawUTF8());
}

juce::File settingsFile()
{
    // The test runs with a temporary HOME and no XDG_CONFIG_HOME (with-xvfb.sh).
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Ferrovane/Velmora.settings");
}

// The plug-in reads language, theme and window size from its settings file
// the first time it needs them in a process; a scale of 0 writes no size.
bool writeSettings (bool english, bool light, int scale = 0)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Velmora";
    options.filenameSuffix = ".settings";
    options.folderName = "Ferrovane";

    juce::PropertiesFile file (settingsFile(), options);
    file.setValue ("lang", english ? 1 : 0);
    file.setValue ("theme", light ? 1 : 0);
    if (scale != 0)
        file.setValue ("scale", scale);
    else
        file.removeValue ("scale");  // left by an earlier test of the run
    return file.saveIfNeeded() && file.getFile() == settingsFile();
}

//==============================================================================
// Reading pictures. A text is recognised by drawing each candidate in the
// plug-in's font and place into a coverage mask, and comparing that with how
// far the picture's pixels go from the background towards the ink colour.

// 0 at the background colour, 1 at the ink colour (and beyond).
float inkAmount (juce::Colour pixel, juce::Colour background, juce::Colour ink)
{
    const float towardsInk[] { ink.getFloatRed() - background.getFloatRed(), ink.getFloatGreen() - background.getFloatGreen(),
                               ink.getFloatBlue() - background.getFloatBlue() };
    const float fromBackground[] { pixel.getFloatRed() - background.getFloatRed(), pixel.getFloatGreen() - background.getFloatGreen(),
                                   pixel.getFloatBlue() - background.getFloatBlue() };
    float along = 0.0f, length = 0.0f;

    for (int i = 0; i < 3; ++i)
    {
        along += fromBackground[i] * towardsInk[i];
        length += towardsInk[i] * towardsInk[i];
    }

    return juce::jlimit (0.0f, 1.0f, along / length);
}

// Mean difference, 0 to 1, between the picture's ink in the area (at the
// origin) and the mask's coverage.
float mismatch (const juce::Image& picture, juce::Point<int> origin, juce::Rectangle<int> area,
                const juce::Image& coverage, juce::Colour background, juce::Colour ink)
{
    double sum = 0.0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += std::abs (inkAmount (picture.getPixelAt (origin.x + x, origin.y + y), background, ink)
                             - coverage.getPixelAt (x, y).getFloatAlpha());

    return (float) (sum / std::max (1, area.getWidth() * area.getHeight()));
}

// The smallest rectangle around every pixel that the mask covers.
juce::Rectangle<int> inkBounds (const juce::Image& coverage)
{
    juce::Rectangle<int> bounds;

    for (int y = 0; y < coverage.getHeight(); ++y)
        for (int x = 0; x < coverage.getWidth(); ++x)
            if (coverage.getPixelAt (x, y).getAlpha() > 0)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}

// Which of the two candidates the picture shows: 0 or 1, or -1 when it
// matches neither clearly better.
int clearerMatch (float mismatch0, float mismatch1)
{
    if (mismatch0 < 0.5f * mismatch1)
        return 0;

    return mismatch1 < 0.5f * mismatch0 ? 1 : -1;
}

const char* const kLanguageCodes[] { "EN", "ES" };

// The language the window's "EN"/"ES" button shows: "EN", "ES" or "unclear".
juce::String shownLanguage (const juce::Image& window, const ThemeColours& theme)
{
    const juce::Rectangle<int> button (590, 9, 36, 22);
    const auto body = window.getPixelAt (button.getX() + 3, button.getY() + 3);
    juce::Image coverages[2];
    juce::Rectangle<int> text;

    for (int i = 0; i < 2; ++i)
    {
        coverages[i] = probe::render (button.getWidth(), button.getHeight(), [i, &button] (juce::Graphics& g) {
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (juce::FontOptions (11.0f).withStyle ("Bold")));
            g.drawText (kLanguageCodes[i], button.withZeroOrigin(), juce::Justification::centred, true);
        });
        text = text.getUnion (inkBounds (coverages[i]));
    }

    // Only where the texts are drawn: a tooltip may cover the button's lower edge.
    float mismatches[2];
    for (int i = 0; i < 2; ++i)
        mismatches[i] = mismatch (window, button.getPosition(), text, coverages[i], body, theme.text);

    const auto match = clearerMatch (mismatches[0], mismatches[1]);
    return match < 0 ? juce::String ("unclear (mismatch EN " + juce::String (mismatches[0]) + ", ES " + juce::String (mismatches[1]) + ")")
                     : juce::String (kLanguageCodes[match]);
}

// The tooltip as the plug-in lays it out: 13 px text wrapped at 320 px, in a
// box 10 px wider on each side and 7 px taller above and below.
juce::Image tipCoverage (const juce::String& text)
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::centredLeft);
    string.setWordWrap (juce::AttributedString::byWord);
    string.append (text, juce::Font (juce::FontOptions (13.0f)), juce::Colours::white);

    juce::TextLayout layout;
    layout.createLayout (string, 320.0f);
    const auto width = (int) std::ceil (layout.getWidth()) + 20, height = (int) std::ceil (layout.getHeight()) + 14;

    return probe::render (width, height, [&] (juce::Graphics& g) {
        layout.draw (g, { 10.0f, 7.0f, (float) width - 20.0f, (float) height - 14.0f });
    });
}

// The mode buttons' tooltip in the window picture, its box at the given
// place: "English", "Spanish" or "unclear".
juce::String shownModeTip (const juce::Image& window, juce::Point<int> box, const ThemeColours& theme)
{
    const juce::Image candidates[] { tipCoverage (kModeTipEnglish), tipCoverage (juce::CharPointer_UTF8 (kModeTipSpanish)) };
    const auto fill = window.getPixelAt (box.x + 4, box.y + 3);
    float mismatches[2];

    for (int i = 0; i < 2; ++i)
        mismatches[i] = mismatch (window, box, candidates[i].getBounds().reduced (10, 7), candidates[i], fill, theme.text);

    const auto match = clearerMatch (mismatches[0], mismatches[1]);
    return match == 0 ? juce::String ("English")
        : match == 1  ? juce::String ("Spanish")
                      : "unclear (mismatch English " + juce::String (mismatches[0]) + ", Spanish " + juce::String (mismatches[1]) + ")";
}

// The window's background and its bottom bar are in the theme's colours.
bool showsTheme (const juce::Image& window, const ThemeColours& theme)
{
    return probe::near (window.getPixelAt (5, 5), theme.background, 2) && probe::near (window.getPixelAt (5, 355), theme.panel, 2);
}

// The About box is painted in the picture at its screen area: mostly in the
// theme's panel colour, with text on it.
bool showsAboutBox (const juce::Image& screen, juce::Rectangle<int> box, const ThemeColours& theme)
{
    const auto area = box.getIntersection (screen.getBounds());
    const auto panelPixels = probe::countNear (screen, area, theme.panel, 2);
    const auto textPixels = probe::countNear (screen, area, theme.text, 24);
    return ! area.isEmpty() && panelPixels * 2 > area.getWidth() * area.getHeight() && textPixels > 100;
}

// Takes pictures until one shows what the check looks for (the window may
// still be painting) or the time is up; returns the last one.
juce::Image pictureOnceItShows (const std::function<juce::Image()>& take,
                                const std::function<bool (const juce::Image&)>& shows,
                                int timeoutMs = 5000)
{
    auto picture = take();

    for (auto start = juce::Time::getMillisecondCounter();
         ! (picture.isValid() && shows (picture)) && juce::Time::getMillisecondCounter() - start < (juce::uint32) timeoutMs;)
    {
        pump (100);
        picture = take();
    }

    return picture;
}

juce::Image screenPicture (const juce::String& name)
{
    const auto file = picturesFolder().getChildFile (name + ".png");
    run ("import -silent -window root " + file.getFullPathName().quoted());
    return juce::ImageFileFormat::loadFrom (file);
}

//==============================================================================
struct HostWindow : juce::DocumentWindow
{
    HostWindow() : juce::DocumentWindow ("Velmora host", juce::Colours::black, 0, true) {}
};

// Every window test starts in English and the dark theme.
struct PluginWindow : testing::Test
{
    void SetUp() override
    {
        // Language and theme are read once per process, so only the first
        // plug-in window of a process starts from the settings written here.
        static bool windowOpenedBefore = false;
        ASSERT_FALSE (std::exchange (windowOpenedBefore, true))
            << "run each window test in a process of its own (tests/support/each-test-alone.sh)";
        ASSERT_TRUE (writeSettings (true, false, savedScale));

        juce::String error;
        instance = pluginHost.load (kBundle, 48000.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
        instance->prepareToPlay (48000.0, 512);

        window = std::make_unique<HostWindow>();
        window->setUsingNativeTitleBar (true);
        auto* editor = instance->createEditorIfNeeded();
        if (hostScale != 1.0f)
            editor->setScaleFactor (hostScale);  // as a host on a dense screen does before showing
        window->setContentNonOwned (editor, true);
        window->setTopLeftPosition (80, 80);
        window->setVisible (true);
        window->toFront (true);
        ASSERT_TRUE (pumpUntil ([this] { return window->isShowing(); }));
        pump (1500);  // the plug-in's own window maps and paints
    }

    void TearDown() override
    {
        if (window != nullptr)
        {
            // As a DAW closes a plug-in window: the editor goes first.
            std::unique_ptr<juce::Component> editor (window->getContentComponent());
            window->clearContentComponent();
            editor.reset();
            window.reset();
        }
        instance.reset();
    }

    // Screen position of a point given in the plug-in window's own pixels.
    juce::Point<int> onScreen (int x, int y) const
    {
        return window->getContentComponent()->getScreenPosition() + juce::Point<int> (x, y);
    }

    void click (int x, int y, int clicks = 1)
    {
        const auto p = onScreen (x, y);
        run ("xdotool mousemove --sync " + juce::String (p.x) + " " + juce::String (p.y)
             + " click --repeat " + juce::String (clicks) + " --delay 60 1");
    }

    void drag (int x, int y, int dy)
    {
        const auto p = onScreen (x, y);
        run ("xdotool mousemove --sync " + juce::String (p.x) + " " + juce::String (p.y) + " mousedown 1 sleep 0.1"
                                                                                           " mousemove_relative --sync 0 "
             + juce::String (dy) + " sleep 0.1 mouseup 1");
    }

    juce::Image screenshot (const juce::String& name)
    {
        pump (300);
        const auto file = picturesFolder().getChildFile (name + ".png");
        const auto area = juce::Rectangle<int> (onScreen (0, 0), onScreen (0, 0) + shownSize());
        run ("import -silent -window root -crop " + juce::String (area.getWidth()) + "x" + juce::String (area.getHeight())
             + "+" + juce::String (area.getX()) + "+" + juce::String (area.getY()) + " +repage " + file.getFullPathName().quoted());
        return juce::ImageFileFormat::loadFrom (file);
    }

    // A picture of the plug-in window once it shows the theme and the
    // language (it may still be repainting after a change).
    juce::Image windowPicture (const juce::String& name, const ThemeColours& theme, const char* language)
    {
        const auto picture = pictureOnceItShows ([&] { return screenshot (name); },
                                                 [&] (const juce::Image& p) { return showsTheme (p, theme) && shownLanguage (p, theme) == language; });
        EXPECT_TRUE (picture.isValid() && showsTheme (picture, theme)) << name;
        EXPECT_EQ (shownLanguage (picture, theme), juce::String (language)) << name;
        return picture;
    }

    float parameter (int index) const { return instance->getParameters()[index]->getValue(); }

    // The plug-in window's size as the host shows it.
    juce::Point<int> shownSize() const
    {
        const auto* content = window->getContentComponent();
        return { content->getWidth(), content->getHeight() };
    }

    int savedScale = 0;  // the window size in the settings file at the start, if not 0
    float hostScale = 1.0f;
    host::PluginHost pluginHost;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<HostWindow> window;
};

TEST_F (PluginWindow, ClickingPpmSwitchesTheMeterAndShowsThePpmBar)
{
    const auto vu = windowPicture ("window-vu-dark", kDarkColours, "EN");

    click (320, 20);  // "PPM"
    ASSERT_TRUE (pumpUntil ([this] { return parameter (0) == 0.5f; })) << "meter = " << parameter (0);

    const auto ppm = windowPicture ("window-ppm-dark", kDarkColours, "EN");
    // The "EBU" button (toggled on: light body in the dark theme) now sits where the VU bar had its caption.
    EXPECT_GT (ppm.getPixelAt (18, 320).getBrightness(), 0.8f);
    EXPECT_LT (vu.getPixelAt (18, 320).getBrightness(), 0.5f);

    click (370, 20);  // "LUFS"
    ASSERT_TRUE (pumpUntil ([this] { return parameter (0) == 1.0f; }));
    windowPicture ("window-lufs-dark", kDarkColours, "EN");
}

TEST_F (PluginWindow, LufsBarSwitchesResetOnPlayAndTheStripHoldsASecondLine)
{
    constexpr int kResetOnPlay = 12;  // "lufs_autoreset", the last of the plug-in's own parameters
    click (370, 20);                  // "LUFS"
    ASSERT_TRUE (pumpUntil ([this] { return parameter (0) == 1.0f; }));
    const auto off = windowPicture ("window-lufs-on-play-off-dark", kDarkColours, "EN");

    // The dial's readout strip is 60 px tall: it starts 176 px into the 236 px dial at y = 46.
    const auto strip = juce::Colour (0xff16191d);
    EXPECT_TRUE (probe::near (off.getPixelAt (14, 223), strip, 2)) << off.getPixelAt (14, 223).toDisplayString (true);
    EXPECT_FALSE (probe::near (off.getPixelAt (14, 220), strip, 2)) << off.getPixelAt (14, 220).toDisplayString (true);

    const auto onPlay = juce::Point<int> (339, 330);
    EXPECT_LT (off.getPixelAt (onPlay.x, 320).getBrightness(), 0.5f);
    click (onPlay.x, onPlay.y);  // "ON PLAY"
    ASSERT_TRUE (pumpUntil ([this] { return parameter (kResetOnPlay) == 1.0f; }));

    // Toggled on: a light body in the dark theme.
    const auto on = pictureOnceItShows ([this] { return screenshot ("window-lufs-on-play-on-dark"); },
                                        [&] (const juce::Image& p) { return p.getPixelAt (onPlay.x, 320).getBrightness() > 0.8f; });
    EXPECT_GT (on.getPixelAt (onPlay.x, 320).getBrightness(), 0.8f);
}

// LUFS mode's header, by real clicks: the scale and unit switches step
// their parameters, and the target's menu, opened by a click, takes its
// choice from the keyboard.
TEST_F (PluginWindow, LufsHeaderSwitchesTheScaleAndUnitAndChoosesTheTarget)
{
    constexpr int kTarget = 13, kScale = 15, kUnit = 16;
    click (370, 20);  // "LUFS"
    ASSERT_TRUE (pumpUntil ([this] { return parameter (0) == 1.0f; }));
    pump (300);

    click (527, 20);  // the scale switch: the absolute scale, then EBU +9
    ASSERT_TRUE (pumpUntil ([this] { return parameter (kScale) == 0.5f; })) << "scale = " << parameter (kScale);
    click (565, 20);  // the unit switch: LUFS, then LU
    ASSERT_TRUE (pumpUntil ([this] { return parameter (kUnit) == 1.0f; })) << "unit = " << parameter (kUnit);

    click (457, 20);  // the target's menu
    pump (500);
    run ("xdotool key --delay 100 Down Down Down Return");  // its third entry, "Streaming -14"
    ASSERT_TRUE (pumpUntil ([this] { return parameter (kTarget) == 0.5f; })) << "target = " << parameter (kTarget);
    windowPicture ("window-lufs-streaming-ebu9-dark", kDarkColours, "EN");
}

// The row of the graph's target line: a horizontal line in the target's
// green across the plot (x 70 … 620), which the dial's face never shows; -1
// when there is none. At 100 %, or at the scale given.
int targetLineRow (const juce::Image& picture, float scale = 1.0f)
{
    for (auto y = (int) (60 * scale); y < (int) (222 * scale); ++y)
    {
        auto green = 0;
        for (auto x = (int) (70 * scale); x < (int) (620 * scale); x += 5)
        {
            const auto c = picture.getPixelAt (x, y);
            green += c.getGreen() - c.getRed() > 50 && c.getGreen() - c.getBlue() > 20 ? 1 : 0;
        }
        if (green > (int) (100 * scale))
            return y;
    }
    return -1;
}

// LUFS mode's DIAL / HISTORY switch and the graph's span button, by real
// clicks: the graph takes the place of the dial's face, and the span steps.
TEST_F (PluginWindow, LufsHistorySwitchShowsTheGraphAndItsSpanButtonSteps)
{
    constexpr int kView = 17, kSpan = 18;
    click (370, 20);  // "LUFS"
    ASSERT_TRUE (pumpUntil ([this] { return parameter (0) == 1.0f; }));
    const auto dial = windowPicture ("window-lufs-dial-dark", kDarkColours, "EN");
    EXPECT_EQ (targetLineRow (dial), -1);

    click (204, 20);  // the view switch: DIAL, then HISTORY
    ASSERT_TRUE (pumpUntil ([this] { return parameter (kView) == 1.0f; })) << "view = " << parameter (kView);
    const auto history = pictureOnceItShows ([this] { return screenshot ("window-lufs-history-dark"); },
                                             [] (const juce::Image& p) { return targetLineRow (p) >= 0; });
    EXPECT_GE (targetLineRow (history), 0) << "no graph with its target line";

    click (600, 58);  // the span button in the graph's top right corner: 5 min, then 15
    ASSERT_TRUE (pumpUntil ([this] { return std::abs (parameter (kSpan) - 2.0f / 3.0f) < 1.0e-6f; })) << "span = " << parameter (kSpan);

    click (204, 20);  // back to the dial
    ASSERT_TRUE (pumpUntil ([this] { return parameter (kView) == 0.0f; }));
    const auto back = pictureOnceItShows ([this] { return screenshot ("window-lufs-dial-again-dark"); },
                                          [] (const juce::Image& p) { return targetLineRow (p) < 0; });
    EXPECT_EQ (targetLineRow (back), -1);
}

// LUFS mode's REPORT by a real click: the report's three files appear in
// the documents folder's Velmora, made for them, and the window shows its
// news in a box over the foot of the dial's face.
TEST_F (PluginWindow, ReportClickWritesTheFilesAndTheWindowSaysSo)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Velmora");
    // Not the hidden ones the files are written into before they take their names.
    const auto filesLike = [&] (const char* pattern) {
        return folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, pattern);
    };
    ASSERT_FALSE (folder.exists());

    click (370, 20);  // "LUFS"
    ASSERT_TRUE (pumpUntil ([this] { return parameter (0) == 1.0f; }));
    const auto before = windowPicture ("window-lufs-report-before-dark", kDarkColours, "EN");

    click (573, 330);  // "REPORT"
    ASSERT_TRUE (pumpUntil ([&] { return filesLike ("*").size() == 3; }, 10000)) << filesLike ("*").size() << " files";
    for (const auto* pattern : { "*.png", "*.json", "*.csv" })
        ASSERT_EQ (filesLike (pattern).size(), 1) << pattern;
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (filesLike ("*.png")[0]).isValid());
    EXPECT_TRUE (juce::JSON::parse (filesLike ("*.json")[0].loadFileAsString()).isObject());

    const auto inTheBox = juce::Point<int> (44, 182);
    const auto boxFill = kDarkColours.control.brighter (0.08f);
    const auto news = pictureOnceItShows ([this] { return screenshot ("window-lufs-report-written-dark"); },
                                          [&] (const juce::Image& p) { return probe::near (p.getPixelAt (inTheBox.x, inTheBox.y), boxFill, 2); });
    EXPECT_TRUE (probe::near (news.getPixelAt (inTheBox.x, inTheBox.y), boxFill, 2)) << news.getPixelAt (inTheBox.x, inTheBox.y).toDisplayString (true);
    EXPECT_FALSE (probe::near (before.getPixelAt (inTheBox.x, inTheBox.y), boxFill, 2));
}

// The About box is a window of its own, titled "Velmora"; returns its
// screen area, or an empty one when it is not shown.
juce::Rectangle<int> aboutBoxArea()
{
    const auto output = juce::File::createTempFile (".txt");
    run ("xdotool search --onlyvisible --name '^Velmora$' getwindowgeometry --shell > " + output.getFullPathName().quoted()
         + " 2>/dev/null");
    juce::StringPairArray values;
    for (const auto& line : juce::StringArray::fromLines (output.loadFileAsString()))
        values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));
    output.deleteFile();
    return { values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(), values["HEIGHT"].getIntValue() };
}

void clickOnScreen (juce::Point<int> p)
{
    run ("xdotool mousemove --sync " + juce::String (p.x) + " " + juce::String (p.y) + " click 1");
}

// A picture of the whole screen once the About box is painted on it, over
// the plug-in window, both in the theme's colours.
juce::Image aboutPicture (const juce::String& name, juce::Rectangle<int> box, juce::Point<int> windowCorner, const ThemeColours& theme)
{
    const auto shows = [&] (const juce::Image& screen) {
        return showsAboutBox (screen, box, theme) && probe::near (screen.getPixelAt (windowCorner.x, windowCorner.y), theme.background, 2);
    };
    const auto picture = pictureOnceItShows ([&] { return screenPicture (name); }, shows);
    EXPECT_TRUE (picture.isValid() && shows (picture)) << name << ": the About box is not painted in the theme's colours";
    return picture;
}

// The target's menu and the custom level are drawn in the theme's colours,
// in the light theme too (the framework's defaults are dark).
TEST_F (PluginWindow, TargetMenuAndCustomLevelTakeTheThemesColours)
{
    for (const auto* theme : { &kDarkColours, &kLightColours })
    {
        const juce::String name = theme == &kDarkColours ? "dark" : "light";
        click (370, 20);  // "LUFS"
        pump (300);
        click (457, 20);  // the target's menu, which opens below its button
        const auto menuShows = [&] (const juce::Image& screen) {
            const auto inMenu = onScreen (550, 80);
            return probe::near (screen.getPixelAt (inMenu.x, inMenu.y), theme->panel, 2);
        };
        const auto menu = pictureOnceItShows ([&] { return screenPicture ("window-target-menu-" + name); }, menuShows);
        EXPECT_TRUE (menu.isValid() && menuShows (menu)) << name << ": the menu is not in the panel's colour";

        run ("xdotool key --delay 100 Down Down Down Down Down Return");  // "Custom"
        ASSERT_TRUE (pumpUntil ([this] { return parameter (13) == 1.0f; })) << "target = " << parameter (13);
        pump (1000);  // the menu fades out
        const auto custom = windowPicture ("window-custom-level-" + name, *theme, "EN");
        // The level bar's body right of its fill (-23 LUFS fills half of it).
        EXPECT_TRUE (probe::near (custom.getPixelAt (500, 26), theme->control, 2))
            << name << ": " << custom.getPixelAt (500, 26).toDisplayString (true);
        // Nothing of the menu is left where it covered the window.
        EXPECT_TRUE (probe::near (custom.getPixelAt (550, 38), theme->background, 2))
            << name << ": " << custom.getPixelAt (550, 38).toDisplayString (true);

        if (theme == &kDarkColours)
        {
            click (89, 20);  // the title: the About box, whose left button switches the theme
            ASSERT_TRUE (pumpUntil ([] { return ! aboutBoxArea().isEmpty(); })) << "the About box did not open";
            const auto box = aboutBoxArea();
            clickOnScreen ({ box.getX() + box.getWidth() * 38 / 100, box.getBottom() - 32 });
            ASSERT_TRUE (pumpUntil ([&] { return settingsFile().loadFileAsString().contains ("name=\"theme\" val=\"1\""); }));
            run ("xdotool key Escape");
            ASSERT_TRUE (pumpUntil ([] { return aboutBoxArea().isEmpty(); }));
        }
    }
}

TEST_F (PluginWindow, AboutBoxSwitchesTheThemeAndEscapeClosesIt)
{
    windowPicture ("before-about", kDarkColours, "EN");

    click (89, 20);  // the title
    ASSERT_TRUE (pumpUntil ([] { return ! aboutBoxArea().isEmpty(); })) << "the About box did not open";
    auto box = aboutBoxArea();
    aboutPicture ("about-dark", box, onScreen (5, 5), kDarkColours);

    // The theme button is the left one of the two at the bottom of the box.
    clickOnScreen ({ box.getX() + box.getWidth() * 38 / 100, box.getBottom() - 32 });
    ASSERT_TRUE (pumpUntil ([&] { return settingsFile().loadFileAsString().contains ("name=\"theme\" val=\"1\""); }))
        << settingsFile().loadFileAsString();

    ASSERT_TRUE (pumpUntil ([] { return ! aboutBoxArea().isEmpty(); })) << "the About box did not reopen";
    box = aboutBoxArea();
    aboutPicture ("about-light", box, onScreen (5, 5), kLightColours);
    windowPicture ("after-about", kLightColours, "EN");

    run ("xdotool key Escape");
    ASSERT_TRUE (pumpUntil ([] { return aboutBoxArea().isEmpty(); })) << "Escape did not close the About box";
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("name=\"theme\" val=\"1\""));

    // The light theme in every mode, in Spanish.
    click (608, 20);
    for (const auto& [x, name] : { std::pair { 268, "vu" }, std::pair { 320, "ppm" }, std::pair { 372, "lufs" } })
    {
        click (x, 20);
        windowPicture (juce::String ("window-") + name + "-light-es", kLightColours, "ES");
    }
}

TEST_F (PluginWindow, ClosingTheWindowWithTheAboutBoxOpenIsSafe)
{
    click (89, 20);
    ASSERT_TRUE (pumpUntil ([] { return ! aboutBoxArea().isEmpty(); }));

    TearDown();  // the host closes the plug-in window with the box still open
    pump (500);
    EXPECT_TRUE (aboutBoxArea().isEmpty());
}

TEST_F (PluginWindow, KnobFollowsADragAndADoubleClickReturnsItToMinusEighteen)
{
    const auto start = parameter (1);
    drag (66, 330, -40);
    ASSERT_TRUE (pumpUntil ([&] { return parameter (1) > start; })) << parameter (1);
    EXPECT_NE (instance->getParameters()[1]->getCurrentValueAsText(), "-18");

    click (66, 330, 2);
    ASSERT_TRUE (pumpUntil ([&] { return parameter (1) == start; })) << parameter (1);
    EXPECT_EQ (instance->getParameters()[1]->getCurrentValueAsText(), "-18");
}

TEST_F (PluginWindow, LanguageButtonSwitchesTheTooltips)
{
    // The mouse rests on "VU"; its tooltip box opens 24 px right of and 6 px
    // below the pointer.
    const juce::Point<int> pointer (268, 20), tipBox = pointer + juce::Point<int> (24, 6);

    const auto tipPicture = [&] (const juce::String& name, const char* language, const char* code) {
        const auto p = onScreen (pointer.x, pointer.y);
        run ("xdotool mousemove --sync " + juce::String (p.x) + " " + juce::String (p.y));
        pump (600);  // tooltips appear after 600 ms
        const auto picture = pictureOnceItShows ([&] { return screenshot (name); },
                                                 [&] (const juce::Image& shot) { return shownModeTip (shot, tipBox, kDarkColours) == language; });
        ASSERT_TRUE (picture.isValid());
        EXPECT_EQ (shownModeTip (picture, tipBox, kDarkColours), juce::String (language)) << name;
        EXPECT_EQ (shownLanguage (picture, kDarkColours), juce::String (code)) << name;
    };

    click (500, 20);  // an empty spot of the header: tooltips show only in the active window
    tipPicture ("tooltip-en", "English", "EN");
    click (608, 20);  // "EN" -> "ES"
    pump (300);
    tipPicture ("tooltip-es", "Spanish", "ES");
}

//==============================================================================
// The window at other sizes: dragged by its corner, resized by the host and
// chosen in the About box; on a screen with room for 200 %
// (VELMORA_XVFB_SCREEN, see tests/CMakeLists.txt).

// The window size in the settings file, or -1 when it holds none.
int scaleInSettings()
{
    if (const auto xml = juce::parseXML (settingsFile()))
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "scale")
                return value->getStringAttribute ("val").getIntValue();

    return -1;
}

bool sixteenByNine (juce::Point<int> size)
{
    return std::abs (size.x * 9 - size.y * 16) <= 16;  // within a pixel of either side
}

// The picture stretched as a bitmap is, with bilinear filtering.
juce::Image stretched (const juce::Image& picture, int width, int height)
{
    return probe::render (width, height, [&] (juce::Graphics& g) {
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.drawImage (picture, juce::Rectangle<int> (width, height).toFloat());
    });
}

void savePicture (const juce::Image& picture, const juce::String& name)
{
    const auto file = picturesFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (picture, out);
}

// The mean brightness difference, 0 to 1, of two pictures of one size.
float meanDifference (const juce::Image& a, const juce::Image& b)
{
    double sum = 0.0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            sum += std::abs (a.getPixelAt (x, y).getBrightness() - b.getPixelAt (x, y).getBrightness());

    return (float) (sum / (a.getWidth() * a.getHeight()));
}

// How much the brightness steps between neighbouring pixels of the area:
// the total of the steps, and the total of their squares. An edge drawn
// across one pixel has about twice the squares of the same edge blurred
// across two, with the same total.
struct Edges
{
    double steps = 0.0, squares = 0.0;
};

Edges edgesIn (const juce::Image& picture, juce::Rectangle<int> area)
{
    Edges edges;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto here = picture.getPixelAt (x, y).getBrightness();
            for (const auto step : { picture.getPixelAt (x + 1, y).getBrightness() - here,
                                     picture.getPixelAt (x, y + 1).getBrightness() - here })
            {
                edges.steps += std::abs (step);
                edges.squares += step * step;
            }
        }

    return edges;
}

// The centres of the About box's buttons, left to right, found on the row
// across their middle: runs of pixels off the box's panel colour.
std::vector<juce::Point<int>> aboutButtonCentres (const juce::Image& screen, juce::Rectangle<int> box, int rowY,
                                                  const ThemeColours& theme)
{
    std::vector<juce::Point<int>> centres;
    int runStart = -1;

    for (int x = box.getX() + 2; x < box.getRight() - 2; ++x)
    {
        const auto onButton = ! probe::near (screen.getPixelAt (x, rowY), theme.panel, 2);

        if (onButton && runStart < 0)
            runStart = x;
        if (! onButton && runStart >= 0)
        {
            if (x - runStart > 20)  // a button, not a letter's stroke
                centres.push_back ({ (runStart + x) / 2, rowY });
            runStart = -1;
        }
    }

    return centres;
}

struct ScaledWindow : PluginWindow
{
    // Drags the window's bottom-right corner by the distance, in steps as a
    // hand does, while the window goes on handling events and resizing.
    void dragCorner (int dx, int dy)
    {
        const auto corner = onScreen (shownSize().x - 4, shownSize().y - 4);
        juce::StringArray command { "xdotool", "mousemove", "--sync", juce::String (corner.x), juce::String (corner.y),
                                    "mousedown", "1", "sleep", "0.2" };
        for (int i = 0; i < 4; ++i)
            command.addArray ({ "mousemove_relative", "--sync", juce::String (dx / 4), juce::String (dy / 4), "sleep", "0.2" });
        command.addArray ({ "mouseup", "1" });

        juce::ChildProcess xdotool;
        ASSERT_TRUE (xdotool.start (command, 0));
        ASSERT_TRUE (pumpUntil ([&] { return ! xdotool.isRunning(); }, 10000));
    }

    // Waits until the window has the size (within a pixel).
    bool shownAt (juce::Point<int> size)
    {
        return pumpUntil ([&] {
            const auto off = shownSize() - size;
            return std::abs (off.x) <= 1 && std::abs (off.y) <= 1;
        });
    }
};

TEST_F (ScaledWindow, CornerDragScalesTheWholeLayoutAndClicksFollow)
{
    const auto atFull = windowPicture ("scaled-100", kDarkColours, "EN");

    dragCorner (320, 180);
    ASSERT_TRUE (shownAt ({ 960, 540 })) << shownSize().toString();
    EXPECT_TRUE (sixteenByNine (shownSize())) << shownSize().toString();
    // Remembered once the drag ends.
    ASSERT_TRUE (pumpUntil ([] { return scaleInSettings() == 150; })) << settingsFile().loadFileAsString();

    const auto atOneAndAHalf = pictureOnceItShows ([this] { return screenshot ("scaled-150"); },
                                                   [] (const juce::Image& p) { return p.getWidth() == 960; });
    ASSERT_EQ (atOneAndAHalf.getWidth(), 960);

    // The same picture, larger: header, dials and bar at the same relative
    // places (the 100 % window scales down onto the 150 % one nearly exactly).
    EXPECT_LT (meanDifference (stretched (atOneAndAHalf, 640, 360), atFull), 0.02f);
    // The toggled "VU" button, its caption between button and dial, the bar.
    EXPECT_GT (atOneAndAHalf.getPixelAt (246 * 3 / 2, 12 * 3 / 2).getBrightness(), 0.8f);
    EXPECT_TRUE (probe::near (atOneAndAHalf.getPixelAt (5 * 3 / 2, 40 * 3 / 2), kDarkColours.background, 2));
    EXPECT_TRUE (probe::near (atOneAndAHalf.getPixelAt (5 * 3 / 2, 355 * 3 / 2), kDarkColours.panel, 2));

    click (320 * 3 / 2, 20 * 3 / 2);  // "PPM", where it is now
    ASSERT_TRUE (pumpUntil ([this] { return parameter (0) == 0.5f; })) << "meter = " << parameter (0);
}

TEST_F (ScaledWindow, HostSizesKeepTheShapeAndTextIsDrawnSharpAt200Percent)
{
    const auto atFull = windowPicture ("sharp-100", kDarkColours, "EN");

    // A host asking for another shape is given the 16:9 one.
    window->getContentComponent()->setSize (1300, 600);
    ASSERT_TRUE (pumpUntil ([this] { return shownSize() != juce::Point<int> (640, 360); }));
    pump (300);
    EXPECT_TRUE (sixteenByNine (shownSize())) << shownSize().toString();

    window->getContentComponent()->setSize (1280, 720);
    ASSERT_TRUE (shownAt ({ 1280, 720 })) << shownSize().toString();
    // Set by the host itself, not dragged by the user: shown, not remembered.
    pump (1000);
    EXPECT_EQ (scaleInSettings(), -1) << settingsFile().loadFileAsString();

    const auto atDouble = pictureOnceItShows ([this] { return screenshot ("window-200-dark"); },
                                              [] (const juce::Image& p) { return p.getWidth() == 1280; });
    ASSERT_EQ (atDouble.getWidth(), 1280);
    const auto stretchedFull = stretched (atFull, 1280, 720);
    savePicture (stretchedFull, "sharp-100-stretched");

    // The title "VELMORA" is drawn at the shown size: its letters' edges are
    // as steep as at 100 %, about twice as steep as the 100 % picture stretched.
    const juce::Rectangle<int> title (100, 12, 228, 56);
    const auto sharp = edgesIn (atDouble, title), blurred = edgesIn (stretchedFull, title);
    EXPECT_GT (sharp.steps, 0.7 * blurred.steps) << "the title is not where it should be at 200 %";
    EXPECT_LT (sharp.steps, 1.4 * blurred.steps) << "the title is not where it should be at 200 %";
    EXPECT_GT (sharp.squares, 1.5 * blurred.squares) << "sharp " << sharp.squares << ", stretched " << blurred.squares;
}

// How steep the edges in the area are: the mean of the brightness steps,
// weighted by themselves. A blur that spreads an edge over one pixel more
// lowers it; the size of the text does little to it.
double steepness (const juce::Image& picture, juce::Rectangle<int> area)
{
    const auto edges = edgesIn (picture, area);
    return edges.squares / std::max (edges.steps, 1.0e-9);
}

// At a size that puts the dials between device pixels, their faces' labels,
// ticks and scale names (kept in images) are as sharp as the title, which
// the window draws directly, as they are at 100 %.
TEST_F (ScaledWindow, FaceLabelsAreDrawnSharpAtADraggedSize)
{
    const auto atFull = windowPicture ("labels-100", kDarkColours, "EN");

    window->getContentComponent()->setSize (877, 493);  // 137 %: the left dial at about (16.4, 71.2)
    ASSERT_TRUE (shownAt ({ 877, 493 })) << shownSize().toString();
    const auto size = shownSize();
    const auto at137 = pictureOnceItShows ([this] { return screenshot ("labels-137"); },
                                           [size] (const juce::Image& p) { return p.getWidth() == size.x; });
    ASSERT_EQ (at137.getWidth(), size.x);

    // In design pixels: the title, and the left dial's band of scale labels above its needle.
    const juce::Rectangle<float> title (50, 10, 114, 20), labels (32, 72, 260, 75);
    const auto shown = [] (juce::Rectangle<float> r, float scale) { return (r * scale).toNearestInt(); };
    const auto scale = std::min ((float) size.x / 640.0f, (float) size.y / 360.0f);
    const auto atFullRatio = steepness (atFull, shown (labels, 1.0f)) / steepness (atFull, shown (title, 1.0f));
    const auto at137Ratio = steepness (at137, shown (labels, scale)) / steepness (at137, shown (title, scale));
    EXPECT_GT (at137Ratio, 0.9 * atFullRatio) << "labels against title: " << at137Ratio << " at 137 %, " << atFullRatio << " at 100 %";
}

TEST_F (ScaledWindow, AboutBoxChoosesASizeAndReopensAtIt)
{
    windowPicture ("before-size-choice", kDarkColours, "EN");

    click (89, 20);  // the title
    ASSERT_TRUE (pumpUntil ([] { return ! aboutBoxArea().isEmpty(); })) << "the About box did not open";
    const auto box = aboutBoxArea();
    const auto screen = aboutPicture ("about-sizes", box, onScreen (5, 5), kDarkColours);

    // Theme, 100 %, 150 %, 200 %, Close.
    const auto buttons = aboutButtonCentres (screen, box, box.getBottom() - 32, kDarkColours);
    ASSERT_EQ (buttons.size(), 5u);
    clickOnScreen (buttons[2]);

    ASSERT_TRUE (shownAt ({ 960, 540 })) << shownSize().toString();
    EXPECT_EQ (scaleInSettings(), 150);

    // Drawn at the window's new scale.
    ASSERT_TRUE (pumpUntil ([] { return ! aboutBoxArea().isEmpty(); })) << "the About box did not reopen";
    const auto larger = aboutBoxArea();
    EXPECT_NEAR ((double) larger.getWidth() / box.getWidth(), 1.5, 0.1) << box.toString() << " -> " << larger.toString();
    EXPECT_NEAR ((double) larger.getHeight() / box.getHeight(), 1.5, 0.1) << box.toString() << " -> " << larger.toString();
    aboutPicture ("about-150", larger, onScreen (5, 5), kDarkColours);

    // Behind the box, the whole window shows the meter at its new size.
    run ("xdotool key Escape");
    ASSERT_TRUE (pumpUntil ([] { return aboutBoxArea().isEmpty(); }));
    const auto shows = [] (const juce::Image& p) {
        return p.getWidth() == 960 && probe::near (p.getPixelAt (8, 8), kDarkColours.background, 2)
            && probe::near (p.getPixelAt (900, 530), kDarkColours.panel, 2);
    };
    const auto afterBox = pictureOnceItShows ([this] { return screenshot ("window-150-after-about"); }, shows);
    EXPECT_TRUE (shows (afterBox)) << "the window does not show the whole meter at 150 %";
}

// A size that no longer fits the screen (1280 x 800 here) is reduced until
// it does; the setting stays for a larger screen.
struct WindowSavedAtThreeTimes : PluginWindow
{
    WindowSavedAtThreeTimes() { savedScale = 300; }
};

TEST_F (WindowSavedAtThreeTimes, OpensReducedToFitTheScreen)
{
    EXPECT_EQ (shownSize(), juce::Point<int> (1280, 720));
    const auto picture = pictureOnceItShows ([this] { return screenshot ("opened-reduced-to-200"); }, [] (const juce::Image& p) { return probe::near (p.getPixelAt (10, 10), kDarkColours.background, 2) && probe::near (p.getPixelAt (10, 710), kDarkColours.panel, 2); });
    EXPECT_TRUE (probe::near (picture.getPixelAt (10, 710), kDarkColours.panel, 2)) << "the bar does not reach the bottom";
    pump (1000);
    EXPECT_EQ (scaleInSettings(), 300);

    // A click on the resize corner that moves nothing is no choice of size.
    window->setTopLeftPosition (0, 0);  // the whole corner on the screen
    pump (500);
    click (shownSize().x - 4, shownSize().y - 4);
    pump (1000);
    EXPECT_EQ (shownSize(), juce::Point<int> (1280, 720));
    EXPECT_EQ (scaleInSettings(), 300);
}

// The host's scale comes after the window was made and fitted: it is
// fitted again when it shows, with the scale on top.
struct WindowSavedAtThreeTimesInAHostAtTwice : PluginWindow
{
    WindowSavedAtThreeTimesInAHostAtTwice()
    {
        savedScale = 300;
        hostScale = 2.0f;
    }
};

TEST_F (WindowSavedAtThreeTimesInAHostAtTwice, OpensReducedToFitTheScreen)
{
    EXPECT_EQ (shownSize(), juce::Point<int> (1280, 720)) << shownSize().toString();  // 100 %, twice as dense
    pump (1000);
    EXPECT_EQ (scaleInSettings(), 300);
}

// The smallest size: the About box stays inside the window, within the
// meter's own margin at the sides (12 design pixels).
struct WindowSavedAtThreeQuarters : PluginWindow
{
    WindowSavedAtThreeQuarters() { savedScale = 75; }
};

TEST_F (WindowSavedAtThreeQuarters, AboutBoxFitsInsideTheWindow)
{
    ASSERT_EQ (shownSize(), juce::Point<int> (480, 270));

    click (89 * 3 / 4, 20 * 3 / 4);  // the title
    ASSERT_TRUE (pumpUntil ([] { return ! aboutBoxArea().isEmpty(); })) << "the About box did not open";
    const auto box = aboutBoxArea();
    const auto inside = juce::Rectangle<int> (onScreen (0, 0), onScreen (0, 0) + shownSize()).reduced (12 * 3 / 4, 0);
    aboutPicture ("about-75", box, onScreen (5, 5), kDarkColours);

    EXPECT_TRUE (inside.contains (box)) << "box " << box.toString() << ", window within its margins " << inside.toString();
}

// The smallest size: the LUFS header's switches still take a click.
TEST_F (WindowSavedAtThreeQuarters, LufsHeaderSwitchesTakeClicks)
{
    click (370 * 3 / 4, 20 * 3 / 4);  // "LUFS"
    ASSERT_TRUE (pumpUntil ([this] { return parameter (0) == 1.0f; }));
    pump (300);
    click (527 * 3 / 4, 20 * 3 / 4);  // the scale switch
    ASSERT_TRUE (pumpUntil ([this] { return parameter (15) == 0.5f; })) << "scale = " << parameter (15);
}

// The smallest size: the view switch and the span button take a click, and
// the graph shows at three quarters of its size.
TEST_F (WindowSavedAtThreeQuarters, LufsHistorySwitchAndSpanTakeClicks)
{
    click (370 * 3 / 4, 20 * 3 / 4);  // "LUFS"
    ASSERT_TRUE (pumpUntil ([this] { return parameter (0) == 1.0f; }));
    pump (300);
    click (204 * 3 / 4, 20 * 3 / 4);  // the view switch
    ASSERT_TRUE (pumpUntil ([this] { return parameter (17) == 1.0f; })) << "view = " << parameter (17);
    pump (300);
    click (600 * 3 / 4, 58 * 3 / 4);  // the span button
    ASSERT_TRUE (pumpUntil ([this] { return std::abs (parameter (18) - 2.0f / 3.0f) < 1.0e-6f; })) << "span = " << parameter (18);
    const auto picture = pictureOnceItShows ([this] { return screenshot ("window-75-lufs-history-dark"); },
                                             [] (const juce::Image& p) { return targetLineRow (p, 0.75f) >= 0; });
    EXPECT_GE (targetLineRow (picture, 0.75f), 0);
}

//==============================================================================
// Opening the window as a host does, again and again: it opens at the
// remembered size (100 %, as in a fresh home) every time, and keeps it while
// the host's window is mapped and the plug-in's is attached to it.

// The sizes the host's window for the plug-in shows, from its creation
// until it has shown for a while, a size that stays listed once.
std::vector<juce::Point<int>> sizesWhileOpening (juce::AudioPluginInstance& instance)
{
    std::vector<juce::Point<int>> sizes;
    auto window = std::make_unique<HostWindow>();
    const auto note = [&] {
        const auto* content = window->getContentComponent();
        const juce::Point<int> size (content->getWidth(), content->getHeight());
        if (sizes.empty() || sizes.back() != size)
            sizes.push_back (size);
    };

    window->setUsingNativeTitleBar (true);
    window->setContentNonOwned (instance.createEditorIfNeeded(), true);
    note();
    window->setTopLeftPosition (80, 80);
    window->setVisible (true);
    window->toFront (true);

    for (int waited = 0; waited < 5000 && ! window->isShowing(); waited += 10)
        pump (10);
    for (int waited = 0; waited < 600; waited += 10)
    {
        note();
        pump (10);
    }
    note();

    std::unique_ptr<juce::Component> editor (window->getContentComponent());
    window->clearContentComponent();
    editor.reset();
    window.reset();
    pump (50);
    return sizes;
}

TEST (WindowOpening, OpensAtTheRememberedSizeEveryTime)
{
    ASSERT_TRUE (writeSettings (true, false));  // no size stored: 100 %
    host::PluginHost pluginHost;
    juce::String error;
    const auto instance = pluginHost.load (kBundle, 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;
    instance->prepareToPlay (48000.0, 512);

    constexpr int kOpenings = 30;
    int wrong = 0;
    for (int opening = 0; opening < kOpenings; ++opening)
    {
        const auto sizes = sizesWhileOpening (*instance);
        const auto atDefault = sizes.size() == 1 && sizes.front() == juce::Point<int> (640, 360);

        if (! atDefault)
        {
            ++wrong;
            juce::StringArray seen;
            for (const auto& size : sizes)
                seen.add (size.toString());
            ADD_FAILURE() << "opening " << opening << " went through " << seen.joinIntoString (" -> ");
        }
    }
    EXPECT_EQ (wrong, 0) << "of " << kOpenings << " openings";
}
}  // namespace
