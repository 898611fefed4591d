#include "look/LanguageChoice.h"
#include "editor/WindowZoom.h"
#include "shared/Settings.h"
#include "shared/SettingsLocation.h"
#include "look/Palette.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

/** The probe program running in a process of its own, its standard output
    read through a pipe. */
class Probe
{
public:
    /** Starts the probe with these commands and this environment; as the
        user "nobody" (uid 65534) when asked to drop privileges and run as root. */
    Probe (const juce::StringArray& commands, const std::vector<std::string>& environment, bool unprivileged)
    {
        // Opened before the child drops its rights: the build folder may lie
        // where the unprivileged user cannot look.
        const auto program = ::open (VELMORA_SETTINGS_PROBE, O_RDONLY | O_CLOEXEC);
        int output[2];

        if (program < 0 || ::pipe2 (output, O_CLOEXEC) != 0)
            return;

        std::vector<std::string> args { VELMORA_SETTINGS_PROBE };
        for (const auto& c : commands)
            args.push_back (c.toStdString());

        // Everything the child needs is made before the fork: after it, the
        // child calls only what is safe in a copy of a threaded process.
        const auto argv = pointersTo (args);
        const auto envp = pointersTo (environment);
        const auto dropPrivileges = unprivileged && ::geteuid() == 0;

        pid = ::fork();

        if (pid == 0)
        {
            if (dropPrivileges && (::setgid (65534) != 0 || ::setuid (65534) != 0))
                ::_exit (126);

            ::dup2 (output[1], STDOUT_FILENO);
            ::fexecve (program, argv.data(), envp.data());
            ::_exit (127);
        }

        ::close (program);
        ::close (output[1]);
        readEnd = output[0];
    }

    // A probe left waiting (by a test that stopped early) is ended.
    ~Probe()
    {
        if (pid > 0)
            ::kill (pid, SIGKILL);
        finish();
    }

    /** The next line the probe prints, without its newline (empty at the end). */
    std::string readLine()
    {
        std::string line;
        char c = 0;
        while (readEnd >= 0 && ::read (readEnd, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    /** Waits for the probe to end; what it printed, or "failed: ..." when it
        did not end well. */
    juce::String finish()
    {
        if (pid <= 0)
            return pid == 0 ? "" : "did not start";

        std::string printed;
        char buffer[256];
        for (ssize_t n; (n = ::read (readEnd, buffer, sizeof (buffer))) > 0;)
            printed.append (buffer, (size_t) n);
        ::close (readEnd);

        int status = 0;
        ::waitpid (pid, &status, 0);
        pid = 0;

        const auto output = juce::String (printed).trim();
        return WIFEXITED (status) && WEXITSTATUS (status) == 0 ? output : "failed: " + output;
    }

private:
    pid_t pid = -1;
    int readEnd = -1;

    static std::vector<char*> pointersTo (const std::vector<std::string>& strings)
    {
        std::vector<char*> pointers;
        for (const auto& s : strings)
            pointers.push_back (const_cast<char*> (s.c_str()));
        pointers.push_back (nullptr);
        return pointers;
    }
};

/** Gives a folder and everything in it to the user "nobody", for a probe that
    runs as that user. */
void giveToUnprivilegedUser (const juce::File& folder)
{
    const std::filesystem::path root (folder.getFullPathName().toStdString());
    ::lchown (root.c_str(), 65534, 65534);
    for (const auto& entry : std::filesystem::recursive_directory_iterator (root))
        ::lchown (entry.path().c_str(), 65534, 65534);
}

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

    // Superuser rights write through permissions: with them, a read-only
    // folder is no obstacle. Scenarios about such folders set this, and the
    // probe then runs as "nobody", owner of the scenario's folder.
    bool unprivileged = false;

    Home() { dir.createDirectory(); }
    ~Home() { dir.deleteRecursively(); }

    void write (const juce::String& content) const
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (content);
    }

    /** Writes the text at the old place as it is (line ends included). */
    void writeOld (const juce::String& content) const
    {
        oldFile.getParentDirectory().createDirectory();
        oldFile.replaceWithText (content, false, false, "\n");
    }

    /** Starts the probe program with HOME here and a non-Spanish locale. */
    std::unique_ptr<Probe> start (const juce::StringArray& commands) const
    {
        if (unprivileged && ::geteuid() == 0)
            giveToUnprivilegedUser (dir);

        std::vector<std::string> environment;
        for (auto** variable = environ; *variable != nullptr; ++variable)
        {
            const std::string_view v (*variable);
            if (! v.starts_with ("HOME=") && ! v.starts_with ("LC_ALL=") && ! v.starts_with ("XDG_CONFIG_HOME="))
                environment.emplace_back (v);
        }
        environment.push_back ("HOME=" + homeSeenByProbe.getFullPathName().toStdString());
        environment.push_back ("LC_ALL=C.UTF-8");
        if (xdgConfigHome != nullptr)
            environment.push_back (std::string ("XDG_CONFIG_HOME=") + xdgConfigHome);

        return std::make_unique<Probe> (commands, environment, unprivileged);
    }

    /** Runs the probe program to its end; returns what it printed. */
    juce::String run (const juce::StringArray& commands) const { return start (commands)->finish(); }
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

mode_t permissionsOf (const juce::File& f)
{
    struct stat status = {};
    return ::stat (f.getFullPathName().toRawUTF8(), &status) == 0 ? status.st_mode & 07777 : 0;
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
        Home home;
        home.unprivileged = fault == Fault::readOnly;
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

// The content of a file found at the old place.
const juce::String kMovedContent = file ("<VALUE name=\"theme\" val=\"1\"/><VALUE name=\"lang\" val=\"0\"/>");

// A folder for the configuration on the RAM disk most systems have, a file
// system other than the temporary folder's; null when there is none.
std::unique_ptr<juce::TemporaryFile> configOnAnotherFileSystem()
{
    struct stat ramDisk = {}, temporary = {};

    if (::stat ("/dev/shm", &ramDisk) != 0 || ! S_ISDIR (ramDisk.st_mode)
        || ::stat (juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName().toRawUTF8(), &temporary) != 0
        || ramDisk.st_dev == temporary.st_dev)
        return nullptr;

    return std::make_unique<juce::TemporaryFile> (juce::File ("/dev/shm/velmora-config"));
}

// A configuration folder on another file system (XDG_CONFIG_HOME on a RAM
// disk, say): the file is copied there with its permissions, then removed
// from the old place.
TEST (Settings, OldFileMovesAcrossFileSystems)
{
    const auto elsewhere = configOnAnotherFileSystem();

    if (elsewhere == nullptr)
        GTEST_SKIP() << "no second file system at /dev/shm";

    Home home;
    const auto config = elsewhere->getFile();
    const auto configPath = config.getFullPathName();
    home.xdgConfigHome = configPath.toRawUTF8();
    home.writeOld (kMovedContent);
    ::chmod (home.oldFile.getFullPathName().toRawUTF8(), 0600);
    const auto moved = config.getChildFile ("Ferrovane/Velmora.settings");

    EXPECT_EQ (home.run ({ "get" }), "theme=1 lang=0");
    EXPECT_EQ (moved.loadFileAsString(), kMovedContent);
    EXPECT_EQ (permissionsOf (moved), 0600u);
    EXPECT_FALSE (home.oldFile.getParentDirectory().exists());
    EXPECT_EQ (moved.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    config.deleteRecursively();
}

// Two callers at once find the file still at the old place (two threads of
// a host, or two programs at the first start after an update): whichever
// moves it, both use it at its new place, and it arrives whole. A caller that
// deleted the target before its own move took the file the other had just
// moved, and left an empty one. The race is run many times over.
TEST (Settings, OldFileMovedByTwoThreadsAtOnceArrivesWhole)
{
    const juce::String ownHome (std::getenv ("HOME"));

    for (int run = 0; run < 300; ++run)
    {
        Home home;
        home.writeOld (kMovedContent);
        ::setenv ("HOME", home.dir.getFullPathName().toRawUTF8(), 1);

        std::atomic<int> waiting { 2 };
        juce::File found[2];
        const auto race = [&] (int i) {
            // Both leave this loop together, as far as the processor allows.
            for (--waiting; waiting.load() > 0;)
            {
            }
            found[i] = settingsLocation();
        };
        std::thread first (race, 0), second (race, 1);
        first.join();
        second.join();
        ::setenv ("HOME", ownHome.toRawUTF8(), 1);

        ASSERT_EQ (home.file.loadFileAsString(), kMovedContent) << "run " << run;
        ASSERT_EQ (found[0], home.file) << "run " << run;
        ASSERT_EQ (found[1], home.file) << "run " << run;
        ASSERT_FALSE (home.oldFile.getParentDirectory().exists()) << "run " << run;
    }
}

TEST (Settings, OldFileMovedByTwoProcessesAtOnceArrivesWhole)
{
    // Within one file system (a rename) and, where there is another, across
    // two (a copy, linked in place).
    const auto elsewhere = configOnAnotherFileSystem();

    for (const auto across : { false, true })
    {
        if (across && elsewhere == nullptr)
            continue;

        Home home;
        const auto config = across ? elsewhere->getFile() : home.dir.getChildFile ("config");
        const auto configPath = config.getFullPathName();
        home.xdgConfigHome = configPath.toRawUTF8();
        const auto moved = config.getChildFile ("Ferrovane/Velmora.settings");

        // Two probes move the file in rounds; each round starts when both
        // are ready, on the same signal.
        constexpr auto rounds = 300;
        const juce::StringArray commands { "locate-in-rounds", juce::String (rounds), home.dir.getFullPathName() };
        const auto first = home.start (commands);
        const auto second = home.start (commands);

        for (int round = 0; round < rounds; ++round)
        {
            config.deleteRecursively();
            home.writeOld (kMovedContent);

            ASSERT_EQ (first->readLine(), "ready");
            ASSERT_EQ (second->readLine(), "ready");
            home.dir.getChildFile ("go-" + juce::String (round)).create();

            const auto foundByFirst = first->readLine(), foundBySecond = second->readLine();
            ASSERT_EQ (moved.loadFileAsString(), kMovedContent) << across << " round " << round;
            ASSERT_EQ (foundByFirst, moved.getFullPathName().toStdString()) << across << " round " << round;
            ASSERT_EQ (foundBySecond, moved.getFullPathName().toStdString()) << across << " round " << round;
            ASSERT_FALSE (home.oldFile.getParentDirectory().exists()) << across << " round " << round;
        }

        EXPECT_EQ (first->finish(), "");
        EXPECT_EQ (second->finish(), "");
        config.deleteRecursively();
    }
}

// The vendor's folder in the home folder may be a link to a folder other
// products share: the link stays, with everything behind it, even when the
// move leaves nothing else there.
TEST (Settings, LinkInTheOldFoldersPlaceStays)
{
    for (const auto othersFiles : { true, false })
    {
        Home home;
        const auto shared = home.dir.getChildFile ("vendor");
        shared.createDirectory();
        shared.getChildFile ("Velmora.settings").replaceWithText (kMovedContent, false, false, "\n");
        if (othersFiles)
            shared.getChildFile ("Other.settings").replaceWithText ("another product's");
        const auto oldFolder = home.oldFile.getParentDirectory();
        ASSERT_EQ (::symlink (shared.getFullPathName().toRawUTF8(), oldFolder.getFullPathName().toRawUTF8()), 0);

        EXPECT_EQ (home.run ({ "get" }), "theme=1 lang=0") << othersFiles;
        EXPECT_EQ (home.file.loadFileAsString(), kMovedContent) << othersFiles;
        EXPECT_TRUE (oldFolder.isSymbolicLink()) << othersFiles;
        EXPECT_EQ (oldFolder.getLinkedTarget(), shared) << othersFiles;
        if (othersFiles)
        {
            EXPECT_EQ (shared.getChildFile ("Other.settings").loadFileAsString(), "another product's");
        }
    }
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

// The settings file may be a link (to a file kept with the user's other
// settings, say): a choice is written into the file it leads to, and the link
// stays. The file keeps its permissions, private or not.
TEST (Settings, ChoicesAreWrittenThroughLinksAndKeepThePermissions)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> links;  // from the settings file's path on; "<home>" is the scenario's folder
        mode_t permissions;              // 0: the file does not exist yet
    };
    const Case cases[] = {
        { "private file", {}, 0600 },
        { "file the group may read", {}, 0640 },
        { "absolute link", { "<home>/dotfiles/velmora.settings" }, 0644 },
        { "relative link to a private file", { "../../dotfiles/velmora.settings" }, 0600 },
        { "link to a link", { "<home>/link", "dotfiles/velmora.settings" }, 0600 },
        { "link to a file not made yet", { "<home>/dotfiles/velmora.settings" }, 0 },
    };

    for (const auto& c : cases)
    {
        Home home;
        home.file.getParentDirectory().createDirectory();
        home.dir.getChildFile ("dotfiles").createDirectory();

        // Each link is made where the previous one leads.
        auto path = home.file;
        for (const auto* link : c.links)
        {
            const auto text = juce::String (link).replace ("<home>", home.dir.getFullPathName());
            ASSERT_EQ (::symlink (text.toRawUTF8(), path.getFullPathName().toRawUTF8()), 0) << c.what;
            path = path.getSiblingFile (text);
        }

        const auto target = c.links.empty() ? home.file : home.dir.getChildFile ("dotfiles/velmora.settings");
        ASSERT_EQ (path, target) << c.what;

        if (c.permissions != 0)
        {
            target.replaceWithText (file ("<VALUE name=\"lang\" val=\"0\"/>"));
            ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), c.permissions), 0);
        }

        EXPECT_EQ (home.run ({ "set-theme", "1" }), "") << c.what;
        EXPECT_EQ (home.run ({ "get" }), c.permissions != 0 ? "theme=1 lang=0" : "theme=1 lang=1") << c.what;
        EXPECT_TRUE (target.loadFileAsString().contains ("name=\"theme\" val=\"1\"")) << c.what;
        EXPECT_EQ (home.file.isSymbolicLink(), ! c.links.empty()) << c.what;

        if (c.permissions != 0)
        {
            EXPECT_EQ (permissionsOf (target), c.permissions) << c.what;
        }

        // Nothing written beside the file is left over.
        EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << c.what;
    }
}

// A configuration folder that cannot be made: the old file stays where it is
// and keeps working, for reading and for writing.
TEST (Settings, UnwritableConfigurationFolderKeepsTheOldFileInUse)
{
    for (const auto readOnly : { false, true })
    {
        Home home;
        home.unprivileged = readOnly;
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

// The file is saved in the framework's own XML form, byte for byte: a value
// that reads as XML as the element's child, any other in "val", escaped.
TEST (Settings, SavesTheFrameworksOwnForm)
{
    const auto path = juce::File ("~/.config/Ferrovane/Velmora.settings");
    ASSERT_TRUE (storeSettingsText ("report_folder", "/tmp/a & b \"c\" <d>"));
    ASSERT_TRUE (storeSettingsText ("note", "<kept a=\"1\"><b/></kept>"));

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    const auto framework = path.getSiblingFile ("framework.settings");
    {
        juce::PropertiesFile saved (framework, options);
        saved.addAllPropertiesFrom (*settings());
        ASSERT_TRUE (saved.save());
    }

    EXPECT_EQ (path.loadFileAsString(), framework.loadFileAsString());
    EXPECT_TRUE (path.loadFileAsString().contains ("<kept a=\"1\">"));
    framework.deleteFile();
}

TEST (Settings, CachesAreReadOnceAndWrittenThrough)
{
    // This process's HOME is the run's temporary folder.
    const auto path = juce::File ("~/.config/Ferrovane/Velmora.settings");
    const auto before = look::lightTheme();
    path.getParentDirectory().createDirectory();
    path.replaceWithText (file (juce::String ("<VALUE name=\"theme\" val=\"") + (before ? "0" : "1") + "\"/>"));
    EXPECT_EQ (look::lightTheme(), before);  // the file is not read again

    look::setLightTheme (! before);
    EXPECT_EQ (look::lightTheme(), ! before);
    EXPECT_EQ (&look::palette(), before ? &kDark : &kLight);
    look::setLightTheme (false);
    EXPECT_EQ (&look::palette(), &kDark);
    EXPECT_EQ (settings()->getIntValue ("theme", -1), 0);

    const auto scale = editor::windowZoomPercent();
    path.replaceWithText (file (juce::String ("<VALUE name=\"scale\" val=\"") + juce::String (scale == 200 ? 120 : 200) + "\"/>"));
    EXPECT_EQ (editor::windowZoomPercent(), scale);
    editor::setWindowZoomPercent (180);
    EXPECT_EQ (editor::windowZoomPercent(), 180);
    EXPECT_EQ (settings()->getIntValue ("scale", -1), 180);
}

}  // namespace
