// The plug-in's window in a real host window on a real X display: the built
// bundle is loaded through JUCE's VST3 hosting, its editor opened as a DAW
// opens it, and the real mouse (xdotool) clicks and drags on it. Run under
// tests/support/with-xvfb.sh; pictures go to $VELMORA_PICTURES (or the
// working folder).
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
const juce::File kBundle { VELMORA_VST3_BUNDLE };

juce::File picturesFolder()
{
    const auto* env = std::getenv ("VELMORA_PICTURES");
    auto folder = env != nullptr ? juce::File (env) : juce::File::getCurrentWorkingDirectory().getChildFile ("pictures");
    folder.createDirectory();
    return folder;
}

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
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

struct HostWindow : juce::DocumentWindow
{
    HostWindow() : juce::DocumentWindow ("Velmora host", juce::Colours::black, 0, true) {}
};

struct PluginWindow : testing::Test
{
    void SetUp() override
    {
        juce::String error;
        instance = pluginHost.load (kBundle, 48000.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
        instance->prepareToPlay (48000.0, 512);

        window = std::make_unique<HostWindow>();
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (instance->createEditorIfNeeded(), true);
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
             " mousemove_relative --sync 0 " + juce::String (dy) + " sleep 0.1 mouseup 1");
    }

    juce::Image screenshot (const juce::String& name)
    {
        pump (300);
        const auto file = picturesFolder().getChildFile (name + ".png");
        const auto area = juce::Rectangle<int> (onScreen (0, 0).x, onScreen (0, 0).y, 640, 360);
        run ("import -silent -window root -crop " + juce::String (area.getWidth()) + "x" + juce::String (area.getHeight())
             + "+" + juce::String (area.getX()) + "+" + juce::String (area.getY()) + " +repage " + file.getFullPathName().quoted());
        return juce::ImageFileFormat::loadFrom (file);
    }

    float parameter (int index) const { return instance->getParameters()[index]->getValue(); }

    host::PluginHost pluginHost;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<HostWindow> window;
};

TEST_F (PluginWindow, ClickingPpmSwitchesTheMeterAndShowsThePpmBar)
{
    const auto vu = screenshot ("window-vu-dark");
    ASSERT_TRUE (vu.isValid());

    click (320, 20);  // "PPM"
    ASSERT_TRUE (pumpUntil ([this] { return parameter (0) == 0.5f; })) << "meter = " << parameter (0);

    const auto ppm = screenshot ("window-ppm-dark");
    ASSERT_TRUE (ppm.isValid());
    // The "EBU" button (toggled on: light body in the dark theme) now sits where the VU bar had its caption.
    EXPECT_GT (ppm.getPixelAt (18, 320).getBrightness(), 0.8f);
    EXPECT_LT (vu.getPixelAt (18, 320).getBrightness(), 0.5f);

    click (370, 20);  // "LUFS"
    ASSERT_TRUE (pumpUntil ([this] { return parameter (0) == 1.0f; }));
    screenshot ("window-lufs-dark");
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

TEST_F (PluginWindow, AboutBoxSwitchesTheThemeAndEscapeClosesIt)
{
    const auto settingsFile = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                  .getChildFile ("Ferrovane/Velmora.settings");
    EXPECT_LT (screenshot ("before-about").getPixelAt (5, 5).getBrightness(), 0.2f);

    click (89, 20);  // the title
    ASSERT_TRUE (pumpUntil ([] { return ! aboutBoxArea().isEmpty(); })) << "the About box did not open";
    auto box = aboutBoxArea();
    run ("import -silent -window root " + picturesFolder().getChildFile ("about-dark.png").getFullPathName().quoted());

    // The theme button is the left one of the two at the bottom of the box.
    clickOnScreen ({ box.getX() + box.getWidth() * 38 / 100, box.getBottom() - 32 });
    ASSERT_TRUE (pumpUntil ([&] { return settingsFile.loadFileAsString().contains ("name=\"theme\" val=\"1\""); }))
        << settingsFile.loadFileAsString();

    ASSERT_TRUE (pumpUntil ([] { return ! aboutBoxArea().isEmpty(); })) << "the About box did not reopen";
    pump (300);
    run ("import -silent -window root " + picturesFolder().getChildFile ("about-light.png").getFullPathName().quoted());
    EXPECT_GT (screenshot ("after-about").getPixelAt (5, 5).getBrightness(), 0.7f) << "the window turned light";

    run ("xdotool key Escape");
    ASSERT_TRUE (pumpUntil ([] { return aboutBoxArea().isEmpty(); })) << "Escape did not close the About box";
    EXPECT_TRUE (settingsFile.loadFileAsString().contains ("name=\"theme\" val=\"1\""));

    // The light theme in every mode, in Spanish.
    click (608, 20);
    for (const auto& [x, name] : { std::pair { 268, "vu" }, std::pair { 320, "ppm" }, std::pair { 372, "lufs" } })
    {
        click (x, 20);
        pump (300);
        screenshot (juce::String ("window-") + name + "-light-es");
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
    const auto hoverTip = [this] (const juce::String& name)
    {
        const auto p = onScreen (268, 20);
        run ("xdotool mousemove --sync " + juce::String (p.x) + " " + juce::String (p.y));
        pump (1200);  // tooltips appear after 600 ms
        return screenshot (name);
    };

    const auto english = hoverTip ("tooltip-en");
    click (608, 20);  // "EN" -> "ES"
    pump (300);
    const auto spanish = hoverTip ("tooltip-es");

    ASSERT_TRUE (english.isValid() && spanish.isValid());
    int differing = 0;
    for (int y = 30; y < 120; ++y)
        for (int x = 0; x < 640; ++x)
            differing += english.getPixelAt (x, y) != spanish.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 200) << "the tooltip text should change with the language";
}
} // namespace
