#include "editor/LanguageChoice.h"
#include "editor/WindowScale.h"
#include "shared/Settings.h"
#include "look/Palette.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

namespace
{

/** A home folder of its own for one scenario, with the settings file in it
    (in its .config folder: the probe runs without XDG_CONFIG_HOME unless
    xdgConfigHome is set). */
struct Home
{
    juce::TemporaryFile folder;
    juce::File dir = folder.getFile();
    juce::File file = dir.getChildFile (".config/Ferrovane/Velmora.settings");
    juce::File oldFile = dir.getChildFile ("Ferrovane/Velmora.settings");  // where it lived before
    juce::File homeSeenByProbe = dir;                                      // HOME as the probe sees it
    const char* xdgConfigHome = nullptr;                                   // XDG_CONFIG_HOME as the probe sees it; unset when null

    Home() { dir.createDirectory(); }
    ~Home() { dir.deleteRecursively(); }

    void write (const juce::String& content) const
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (content);
    }

    /** Runs the probe program with HOME here and a non-Spanish locale; returns what it printed. */
    juce::String run (const juce::StringArray& commands) const
    {
        const juce::String oldHome (std::getenv ("HOME"));
        ::setenv ("HOME", homeSeenByProbe.getFullPathName().toRawUTF8(), 1);
        ::setenv ("LC_ALL", "C.UTF-8", 1);
        if (xdgConfigHome != nullptr)
            ::setenv ("XDG_CONFIG_HOME", xdgConfigHome, 1);

        juce::StringArray args { VELMORA_SETTINGS_PROBE };
        args.addArray (commands);
        juce::ChildProcess child;
        const auto started = child.start (args, juce::ChildProcess::wantStdOut);
        ::setenv ("HOME", oldHome.toRawUTF8(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");

        if (! started)
            return "did not start";

        const auto output = child.readAllProcessOutput().trim();
        return child.getExitCode() == 0 ? output : "failed: " + output;
    }
};

juce::String file (const juce::String& values)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>" + values + "</PROPERTIES>\n";
}

TEST (Settings, ReadsEachScenarioWithDefaults)
{
    struct Case
    {
        const char* what;
        const char* content;
        const char* expected;
    };
    const Case cases[] = {
        { "theme 2 reads as light", "<VALUE name=\"theme\" val=\"2\"/>", "theme=1 lang=1" },
        { "only lang", "<VALUE name=\"lang\" val=\"0\"/>", "theme=0 lang=0" },
        { "only theme", "<VALUE name=\"theme\" val=\"1\"/>", "theme=1 lang=1" },
        { "both", "<VALUE name=\"theme\" val=\"0\"/><VALUE name=\"lang\" val=\"0\"/>", "theme=0 lang=0" },
        { "not a number", "<VALUE name=\"theme\" val=\"abc\"/>", "theme=0 lang=1" },
        { "keys are case-sensitive", "<VALUE name=\"THEME\" val=\"1\"/>", "theme=0 lang=1" },
    };

    for (const auto& c : cases)
    {
        Home home;
        home.write (file (c.content));
        EXPECT_EQ (home.run ({ "get" }), c.expected) << c.what;
    }
}

TEST (Settings, NoFileGivesDefaultsAndWritesNothing)
{
    Home home;
    EXPECT_EQ (home.run ({ "get" }), "theme=0 lang=1");
    EXPECT_FALSE (home.file.exists());
    EXPECT_FALSE (home.file.getParentDirectory().exists());
}

juce::MemoryBlock bytesOf (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::MemoryBlock contentOf (const juce::File& f)
{
    juce::MemoryBlock content;
    f.loadFileAsData (content);
    return content;
}

// A file cut short (a full disk) holds nothing usable: it reads as defaults,
// and the first choice moves it aside unread, replacing an older copy, and is
// saved; the next process starts from the choices.
TEST (Settings, BrokenFileGivesDefaultsAndIsMovedAsideAtTheFirstChoice)
{
    const juce::String malformed ("<PROPERTIES><VALUE name=\"lang\" val=\"0\"");
    Home home;
    home.write (malformed);
    const auto aside = home.file.getSiblingFile ("Velmora.settings.bad");
    aside.replaceWithText ("an older unusable file");

    EXPECT_EQ (home.run ({ "get", "set-theme", "1", "set-lang", "0", "get" }), "theme=0 lang=1\ntheme=1 lang=0");
    EXPECT_EQ (aside.loadFileAsString(), malformed);
    EXPECT_EQ (home.run ({ "get" }), "theme=1 lang=0");

    // An empty file holds nothing to lose: it takes the next write in place.
    Home empty;
    empty.write ({});
    EXPECT_EQ (empty.run ({ "get", "set-theme", "1" }), "theme=0 lang=1");
    EXPECT_EQ (empty.run ({ "get" }), "theme=1 lang=1");
    EXPECT_FALSE (empty.file.getSiblingFile ("Velmora.settings.bad").exists());
}

// A folder at the file's path is nobody's settings file: it stays as it is,
// and the choices hold for the process.
TEST (Settings, FolderAtTheFilesPathIsLeftAlone)
{
    Home home;
    home.file.createDirectory();
    home.file.getChildFile ("inside").replaceWithText ("kept");

    EXPECT_EQ (home.run ({ "get", "set-theme", "1", "set-lang", "0", "get" }), "theme=0 lang=1\ntheme=1 lang=0");
    EXPECT_EQ (home.file.getChildFile ("inside").loadFileAsString(), "kept");
    EXPECT_FALSE (home.file.getSiblingFile ("Velmora.settings.bad").exists());
}

// Editors save XML with a UTF-8 byte-order mark; the framework reads such a file.
TEST (Settings, FileWithByteOrderMarkIsReadAndWritten)
{
    const auto values = file ("<VALUE name=\"theme\" val=\"1\"/><VALUE name=\"lang\" val=\"0\"/>");

    for (const auto& text : { values, values.fromFirstOccurrenceOf ("?>\n", false, false) })
    {
        Home home;
        juce::MemoryBlock content ("\xef\xbb\xbf", 3);
        content.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        home.file.getParentDirectory().createDirectory();
        home.file.replaceWithData (content.getData(), content.getSize());

        EXPECT_EQ (home.run ({ "get", "set-theme", "0" }), "theme=1 lang=0") << text;
        EXPECT_EQ (home.run ({ "get" }), "theme=0 lang=0") << text;
        EXPECT_FALSE (home.file.getSiblingFile ("Velmora.settings.bad").exists()) << text;
    }
}

// A home folder the file cannot live in: the interface runs on defaults and
// keeps the user's choices for the process; nothing there is touched.
TEST (Settings, UnusableHomeKeepsTheInterfaceWorking)
{
    enum class Fault
    {
        missing,
        aFile,
        readOnly
    };

    for (const auto fault : { Fault::missing, Fault::aFile, Fault::readOnly })
    {
        // The superuser writes through permissions; a read-only folder cannot be made for it.
        if (fault == Fault::readOnly && ::geteuid() == 0)
            continue;

        Home home;
        const auto notAFolder = home.dir.getChildFile ("home");

        if (fault == Fault::missing)
            home.homeSeenByProbe = home.dir.getChildFile ("gone");
        if (fault == Fault::aFile)
        {
            notAFolder.replaceWithText ("the user's file");
            home.homeSeenByProbe = notAFolder;
        }
        if (fault == Fault::readOnly)
            home.dir.setReadOnly (true);

        EXPECT_EQ (home.run ({ "get", "set-theme", "1", "set-lang", "0", "get" }), "theme=0 lang=1\ntheme=1 lang=0")
            << (int) fault;

        if (fault == Fault::aFile)
        {
            EXPECT_EQ (notAFolder.loadFileAsString(), "the user's file");
        }
        if (fault == Fault::readOnly)
        {
            EXPECT_FALSE (home.file.getParentDirectory().exists());
            home.dir.setReadOnly (false);
        }
    }
}

// Content that is not a property set reads as defaults. So does a file far
// larger than the plug-in ever writes, even a well-formed one, unread: reading
// it would hold the message thread for minutes. The first choice moves such a
// file aside, byte for byte, and starts a new one.
TEST (Settings, ForeignAndHugeFilesAreReadSafelyAndMovedAside)
{
    juce::MemoryBlock binary (4096);
    juce::Random random (8);
    random.fillBitsRandomly (binary.getData(), binary.getSize());

    juce::MemoryOutputStream hugeText;
    hugeText << "<PROPERTIES>";
    for (int i = 0; i < 400000; ++i)
        hugeText << "<VALUE name=\"k" << i << "\" val=\"" << juce::String::repeatedString ("x", 32) << "\"/>";
    const auto hugeValid = hugeText.toString() + "<VALUE name=\"theme\" val=\"1\"/></PROPERTIES>";
    const auto hugeTruncated = hugeText.toString();  // no closing tag: not XML

    // The framework's binary property format: its keys may be bytes that XML
    // cannot carry, so the plug-in does not take it as its own.
    juce::TemporaryFile binaryProperties;
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsBinary;
        juce::PropertiesFile properties (binaryProperties.getFile(), options);
        properties.setValue ("theme", 1);
        ASSERT_TRUE (properties.save());
    }

    struct Case
    {
        const char* what;
        juce::MemoryBlock content;
        const char* expected;
        bool kept;
    };
    const Case cases[] = {
        { "random bytes", binary, "theme=0 lang=1", false },
        { "a lone newline", bytesOf ("\n"), "theme=0 lang=1", false },
        { "plain text", bytesOf ("lang=0\ntheme=1\n"), "theme=0 lang=1", false },
        { "another XML document", bytesOf ("<settings theme=\"1\"/>"), "theme=0 lang=1", false },
        { "the framework's binary format", contentOf (binaryProperties.getFile()), "theme=0 lang=1", false },
        { "huge, cut short", bytesOf (hugeTruncated), "theme=0 lang=1", false },
        { "huge and well-formed", bytesOf (hugeValid), "theme=0 lang=1", false },
        // The framework's XML reader looped forever on this one.
        { "processing instruction between text", bytesOf (file ("<VALUE name=\"theme\" val=\"1\"/> x<?a b?>y ")), "theme=0 lang=1", false },
        // The framework's reader read past the end of this one.
        { "bare ampersand", bytesOf ("<PROPERTIES>&<P>&#X;"), "theme=0 lang=1", false },
        { "not well-formed", bytesOf (file ("<VALUE name=\"theme\" val=\"1\"/><VALUE")), "theme=0 lang=1", false },
        { "a normal file", bytesOf (file ("<VALUE name=\"theme\" val=\"1\"/>")), "theme=1 lang=1", true },
    };

    for (const auto& c : cases)
    {
        Home home;
        home.file.getParentDirectory().createDirectory();
        home.file.replaceWithData (c.content.getData(), c.content.getSize());
        const auto aside = home.file.getSiblingFile ("Velmora.settings.bad");

        EXPECT_EQ (home.run ({ "get", "set-lang", "0" }), c.expected) << c.what;

        if (c.kept)
        {
            EXPECT_FALSE (aside.exists()) << c.what;
            EXPECT_EQ (home.run ({ "get" }), "theme=1 lang=0") << c.what;
            continue;
        }

        EXPECT_TRUE (contentOf (aside) == c.content) << c.what;
        EXPECT_EQ (home.run ({ "get" }), "theme=0 lang=0") << c.what;
    }
}

TEST (Settings, WritesKeepTheOtherKeyAndReachTheNextProcess)
{
    Home home;
    EXPECT_EQ (home.run ({ "set-lang", "0" }), "");
    EXPECT_EQ (home.run ({ "get", "set-theme", "1" }), "theme=0 lang=0");

    const auto xml = juce::parseXML (home.file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    const auto valueOf = [&] (const char* key) {
        for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
            if (e->getStringAttribute ("name") == key)
                return e->getStringAttribute ("val");
        return juce::String ("absent");
    };
    EXPECT_EQ (valueOf ("theme"), "1");
    EXPECT_EQ (valueOf ("lang"), "0");

    EXPECT_EQ (home.run ({ "get" }), "theme=1 lang=0");
    EXPECT_EQ (home.run ({ "set-theme", "0", "set-lang", "1", "get" }), "theme=0 lang=1");
    EXPECT_EQ (home.run ({ "get" }), "theme=0 lang=1");
}

// The file used to live in ~/Ferrovane. Wherever the configuration folder is
// (XDG_CONFIG_HOME, or ~/.config when that is unset, empty or relative), a
// file found at the old place is moved there once, unchanged, and the old
// folder goes when nothing else is left in it.
TEST (Settings, OldFileMovesOnceIntoTheConfigurationFolder)
{
    struct Case
    {
        const char* what;
        const char* xdgConfigHome;   // "<home>" stands for the scenario's home folder
        const char* expectedFolder;  // relative to the home folder
    };
    const Case cases[] = {
        { "unset", nullptr, ".config" },
        { "empty", "", ".config" },
        { "relative", "relative-config", ".config" },
        { "absolute", "<home>/xdg", "xdg" },
    };
    const auto oldContent = file ("<VALUE name=\"theme\" val=\"1\"/>");

    for (const auto& c : cases)
    {
        Home home;
        const auto xdg = juce::String (c.xdgConfigHome).replace ("<home>", home.dir.getFullPathName());
        home.xdgConfigHome = c.xdgConfigHome == nullptr ? nullptr : xdg.toRawUTF8();
        home.oldFile.getParentDirectory().createDirectory();
        home.oldFile.replaceWithText (oldContent);
        const auto oldBytes = contentOf (home.oldFile);
        const auto moved = home.dir.getChildFile (c.expectedFolder).getChildFile ("Ferrovane/Velmora.settings");

        EXPECT_EQ (home.run ({ "get" }), "theme=1 lang=1") << c.what;
        EXPECT_TRUE (contentOf (moved) == oldBytes) << c.what;
        EXPECT_FALSE (home.oldFile.getParentDirectory().exists()) << c.what;
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("relative-config").exists()) << c.what;

        // Later choices go to the moved file.
        EXPECT_EQ (home.run ({ "set-lang", "0", "get" }), "theme=1 lang=0") << c.what;
        EXPECT_TRUE (moved.loadFileAsString().contains ("name=\"lang\" val=\"0\"")) << c.what;
        EXPECT_FALSE (home.oldFile.exists()) << c.what;
    }

    // Anything else in the old folder (a file moved aside, say) keeps the folder.
    Home home;
    home.oldFile.getParentDirectory().createDirectory();
    home.oldFile.replaceWithText (oldContent);
    home.oldFile.getSiblingFile ("Velmora.settings.bad").replaceWithText ("kept");
    EXPECT_EQ (home.run ({ "get" }), "theme=1 lang=1");
    EXPECT_FALSE (home.oldFile.exists());
    EXPECT_EQ (home.oldFile.getSiblingFile ("Velmora.settings.bad").loadFileAsString(), "kept");
}

// Once a file is in the configuration folder, one left at the old place is
// somebody else's business: the new one is read and written, the old one
// stays as it is.
TEST (Settings, WithBothFilesTheNewOneWinsAndTheOldOneIsLeftAlone)
{
    Home home;
    home.write (file ("<VALUE name=\"theme\" val=\"0\"/>"));
    const auto oldContent = file ("<VALUE name=\"theme\" val=\"1\"/><VALUE name=\"lang\" val=\"0\"/>");
    home.oldFile.getParentDirectory().createDirectory();
    home.oldFile.replaceWithText (oldContent);
    const auto oldBytes = contentOf (home.oldFile);

    EXPECT_EQ (home.run ({ "get", "set-theme", "1" }), "theme=0 lang=1");
    EXPECT_EQ (home.run ({ "get" }), "theme=1 lang=1");
    EXPECT_TRUE (contentOf (home.oldFile) == oldBytes);
}

// A configuration folder that cannot be made: the old file stays where it is
// and keeps working, for reading and for writing.
TEST (Settings, UnwritableConfigurationFolderKeepsTheOldFileInUse)
{
    for (const auto readOnly : { false, true })
    {
        // The superuser writes through permissions; a read-only folder cannot be made for it.
        if (readOnly && ::geteuid() == 0)
            continue;

        Home home;
        home.oldFile.getParentDirectory().createDirectory();
        home.oldFile.replaceWithText (file ("<VALUE name=\"theme\" val=\"1\"/>"));
        const auto config = home.dir.getChildFile ("config");
        const auto configPath = config.getFullPathName();
        home.xdgConfigHome = configPath.toRawUTF8();

        if (readOnly)
        {
            config.createDirectory();
            config.setReadOnly (true);
        }
        else
        {
            config.replaceWithText ("a file where the folder would be");
        }

        EXPECT_EQ (home.run ({ "get", "set-lang", "0" }), "theme=1 lang=1") << readOnly;
        EXPECT_EQ (home.run ({ "get" }), "theme=1 lang=0") << readOnly;
        EXPECT_TRUE (home.oldFile.loadFileAsString().contains ("name=\"lang\" val=\"0\"")) << readOnly;
        EXPECT_FALSE (config.getChildFile ("Ferrovane").exists()) << readOnly;

        config.setReadOnly (false);
    }
}

// The window's size: a whole percentage of 640 x 360 held in 75..300 %,
// 100 % when absent or not a whole number; it is kept beside the other keys.
TEST (Settings, ScaleIsHeldInItsLimitsAndMalformedTextGivesTheDefault)
{
    struct Case
    {
        const char* stored;
        const char* expected;
    };
    const Case cases[] = {
        { nullptr, "scale=100" },  // no key
        { "150", "scale=150" },
        { "75", "scale=75" },
        { "300", "scale=300" },
        { "74", "scale=75" },
        { "301", "scale=300" },
        { "0", "scale=75" },
        { "-200", "scale=75" },
        { "99999999999999999999", "scale=300" },
        { " 175 ", "scale=175" },
        { "", "scale=100" },
        { "abc", "scale=100" },
        { "150abc", "scale=100" },
        { "1.5", "scale=100" },
        { "--150", "scale=100" },
        { "-", "scale=100" },
    };

    for (const auto& c : cases)
    {
        Home home;
        home.write (file (c.stored == nullptr ? juce::String ("<VALUE name=\"lang\" val=\"0\"/>")
                                              : "<VALUE name=\"scale\" val=\"" + juce::String (c.stored) + "\"/>"));
        EXPECT_EQ (home.run ({ "get-scale" }), c.expected) << (c.stored == nullptr ? "absent" : c.stored);
    }
}

TEST (Settings, ScaleIsReadOnceWrittenThroughAndReachesTheNextProcess)
{
    Home home;
    home.write (file ("<VALUE name=\"lang\" val=\"0\"/><VALUE name=\"scale\" val=\"125\"/>"));

    // A write goes to the file and the cache; the file is not read again in the process.
    EXPECT_EQ (home.run ({ "get-scale", "set-scale", "400", "get-scale", "get" }), "scale=125\nscale=300\ntheme=0 lang=0");
    EXPECT_EQ (home.run ({ "get-scale" }), "scale=300");
    EXPECT_EQ (home.run ({ "set-scale", "150", "set-theme", "1" }), "");
    EXPECT_EQ (home.run ({ "get-scale", "get" }), "scale=150\ntheme=1 lang=0");
}

TEST (Settings, FileOptions)
{
    const auto s = settings();
    EXPECT_EQ (s->getFile(), juce::File ("~/.config/Ferrovane/Velmora.settings"));
}

TEST (Settings, CachesAreReadOnceAndWrittenThrough)
{
    // This process's HOME is the run's temporary folder.
    const auto path = juce::File ("~/.config/Ferrovane/Velmora.settings");
    const auto before = ui::lightTheme();
    path.getParentDirectory().createDirectory();
    path.replaceWithText (file (juce::String ("<VALUE name=\"theme\" val=\"") + (before ? "0" : "1") + "\"/>"));
    EXPECT_EQ (ui::lightTheme(), before);  // the file is not read again

    ui::setLightTheme (! before);
    EXPECT_EQ (ui::lightTheme(), ! before);
    EXPECT_EQ (&ui::palette(), before ? &kDark : &kLight);
    ui::setLightTheme (false);
    EXPECT_EQ (&ui::palette(), &kDark);
    EXPECT_EQ (settings()->getIntValue ("theme", -1), 0);

    const auto scale = ui::windowScalePercent();
    path.replaceWithText (file (juce::String ("<VALUE name=\"scale\" val=\"") + juce::String (scale == 200 ? 120 : 200) + "\"/>"));
    EXPECT_EQ (ui::windowScalePercent(), scale);
    ui::setWindowScalePercent (180);
    EXPECT_EQ (ui::windowScalePercent(), 180);
    EXPECT_EQ (settings()->getIntValue ("scale", -1), 180);
}

}  // namespace
