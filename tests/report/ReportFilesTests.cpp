// A report's files: written whole under names that never replace a file, or
// not at all, with the reason in plain words.
#include "report/ReportFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<bool> linksNotImplemented { false };
}

// The program's own link (the system's is reached through it): while
// `linksNotImplemented`, it answers as a FUSE file system without hard links
// does.
extern "C" int link (const char* from, const char* to) noexcept
{
    if (linksNotImplemented.load())
    {
        errno = ENOSYS;
        return -1;
    }

    using Link = int (*) (const char*, const char*);
    static const auto next = reinterpret_cast<Link> (dlsym (RTLD_NEXT, "link"));
    return next (from, to);
}

namespace
{
// A fresh folder that anyone may read, removed with its contents.
struct Folder
{
    Folder()
    {
        char pattern[] = "/tmp/velmora-report-files-XXXXXX";
        path = juce::File (::mkdtemp (pattern));
        ::chmod (pattern, 0755);
    }

    ~Folder()
    {
        ::chmod (path.getFullPathName().toRawUTF8(), 0755);
        path.deleteRecursively();
    }

    juce::StringArray names() const
    {
        juce::StringArray names;  // hidden ones too
        for (const auto& f : path.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

    juce::File path;
};

std::vector<report::ReportFile> filesOf (const char* text)
{
    return { { "png", juce::MemoryBlock (text, 3) }, { "json", juce::MemoryBlock (text, std::strlen (text)) }, { "csv", juce::MemoryBlock ("a,b\n", 4) } };
}

// Runs `write` as a user other than root when the tests run as root, whom
// a folder's mode does not stop (nor the folder removed: root's own case).
template <typename Write>
report::WrittenReport asOrdinaryUser (Write write)
{
    const auto root = ::geteuid() == 0;
    if (root && ::seteuid (65534) != 0)
        ADD_FAILURE() << "cannot become an ordinary user";
    auto written = write();
    if (root && ::seteuid (0) != 0)
        ADD_FAILURE() << "cannot become root again";
    return written;
}

TEST (ReportFiles, WritesEveryFileWholeAndNeverOverAnEarlierOne)
{
    const Folder folder;
    const auto first = report::writeReportFiles (folder.path, "velmora-report-x", filesOf ("first"), true);
    ASSERT_EQ (first.error, "");
    ASSERT_EQ (first.files.size(), 3u);
    EXPECT_EQ (first.files[1].getFileName(), "velmora-report-x.json");
    EXPECT_EQ (first.files[1].loadFileAsString(), "first");

    // A name taken by anything, for one of the three files only, moves all three on.
    folder.path.getChildFile ("velmora-report-x-2.csv").replaceWithText ("someone's");
    const auto second = report::writeReportFiles (folder.path, "velmora-report-x", filesOf ("second"), true);
    ASSERT_EQ (second.error, "");
    EXPECT_EQ (second.files[0].getFileName(), "velmora-report-x-3.png");
    EXPECT_EQ (second.files[1].loadFileAsString(), "second");
    EXPECT_EQ (first.files[1].loadFileAsString(), "first");
    EXPECT_EQ (folder.path.getChildFile ("velmora-report-x-2.csv").loadFileAsString(), "someone's");
    EXPECT_EQ (folder.names().joinIntoString (" "),
               "velmora-report-x-2.csv velmora-report-x-3.csv velmora-report-x-3.json velmora-report-x-3.png velmora-report-x.csv "
               "velmora-report-x.json velmora-report-x.png")
        << "nothing left aside";
}

// A read-only folder, a folder removed after it was chosen: nothing is
// written, nothing is left, and the reason is said in the report's language.
TEST (ReportFiles, AFolderThatCannotTakeTheReportGetsNoFileAndAReason)
{
    struct Case
    {
        const char* what;
        bool english;
        const char* says;
    };

    for (const auto& c : { Case { "read-only", true, "cannot be written to" }, Case { "read-only", false, "no admite escritura" },
                           Case { "removed", true, "no longer exists" }, Case { "removed", false, "ya no existe" } })
    {
        const Folder parent;
        const auto folder = parent.path.getChildFile ("reports");
        ASSERT_TRUE (folder.createDirectory().wasOk());
        const auto readOnly = juce::String (c.what) == "read-only";

        if (readOnly)
            ::chmod (folder.getFullPathName().toRawUTF8(), 0555);
        else
            folder.deleteRecursively();

        const auto write = [&] { return report::writeReportFiles (folder, "velmora-report-x", filesOf ("text"), c.english); };
        const auto written = readOnly ? asOrdinaryUser (write) : write();
        EXPECT_TRUE (written.files.empty()) << c.what;
        EXPECT_TRUE (written.error.contains (juce::String::fromUTF8 (c.says))) << c.what << ": " << written.error;
        EXPECT_TRUE (written.error.contains (folder.getFullPathName())) << written.error;
        EXPECT_EQ (folder.isDirectory(), readOnly) << c.what << ": the folder is not made again";

        if (readOnly)
        {
            EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0) << "nothing left in the folder";
        }
    }
}
// Files are made as any new file: the user's umask says who else may read them.
TEST (ReportFiles, FilesTakeTheModeTheUmaskGivesANewFile)
{
    for (const auto& [umask, mode] : { std::pair<mode_t, mode_t> { 027, 0640 }, { 002, 0664 } })
    {
        const Folder folder;
        const auto before = ::umask (umask);
        const auto written = report::writeReportFiles (folder.path, "velmora-report-x", filesOf ("text"), true);
        ::umask (before);
        ASSERT_EQ (written.error, "");

        for (const auto& file : written.files)
        {
            struct stat status = {};
            ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &status), 0);
            EXPECT_EQ (status.st_mode & 07777, mode) << file.getFileName();
        }
    }
}

// Where the file system has no hard links (some FUSE mounts answer ENOSYS),
// the files are renamed into place, still never over a file.
TEST (ReportFiles, WhereLinksAreNotImplementedTheFilesAreRenamedIntoPlace)
{
    const Folder folder;
    folder.path.getChildFile ("velmora-report-x.json").replaceWithText ("someone's");

    linksNotImplemented = true;
    const auto written = report::writeReportFiles (folder.path, "velmora-report-x", filesOf ("text"), true);
    linksNotImplemented = false;

    ASSERT_EQ (written.error, "");
    ASSERT_EQ (written.files.size(), 3u);
    EXPECT_EQ (written.files[1].getFileName(), "velmora-report-x-2.json");
    EXPECT_EQ (written.files[1].loadFileAsString(), "text");
    EXPECT_EQ (folder.path.getChildFile ("velmora-report-x.json").loadFileAsString(), "someone's");
    EXPECT_EQ (folder.names().joinIntoString (" "), "velmora-report-x-2.csv velmora-report-x-2.json velmora-report-x-2.png velmora-report-x.json")
        << "nothing left aside";
}

// The folder is made with those above it; one that cannot be made is said
// with the system's reason, in the report's language.
TEST (ReportFiles, TheFolderIsMadeWithThoseAboveItOrTheSystemsReasonIsSaid)
{
    const Folder parent;
    const auto aFile = parent.path.getChildFile ("a-file");
    ASSERT_TRUE (aFile.replaceWithText ("in the way"));
    const auto notADirectory = juce::String::fromUTF8 (std::strerror (ENOTDIR));

    struct Case
    {
        juce::File folder;
        bool english;
        const char* says;
    };

    for (const auto& c : { Case { parent.path.getChildFile ("one/two/Velmora"), true, "" },
                           Case { aFile.getChildFile ("Velmora"), true, "The report was not saved: the folder {} could not be made ({why})." },
                           Case { aFile.getChildFile ("Velmora"), false, "El informe no se guard\xc3\xb3: no se pudo crear la carpeta {} ({why})." } })
    {
        const auto expected = juce::String::fromUTF8 (c.says).replace ("{}", c.folder.getFullPathName()).replace ("{why}", notADirectory);
        EXPECT_EQ (report::makeReportFolder (c.folder, c.english), expected);
        EXPECT_EQ (c.folder.isDirectory(), expected.isEmpty()) << c.folder.getFullPathName();
    }
}
}  // namespace
