// The loudness report from the window: REPORT and its folder button, the
// folder remembered in the settings file, the write on the processor's
// worker and its news in the window, with a window closed or a plug-in
// deleted while a report is being written.
#include "EditorTestFixture.h"
#include "editor/ReportControl.h"
#include "editor/ReportFolder.h"
#include "reading/LiveReport.h"
#include "shared/Settings.h"
#include "shared/SettingsLocation.h"
#include "support/EditorOf.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace
{
// A folder of its own under the temporary home, gone with the object.
struct ScratchFolder
{
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder()
    {
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("velmora-window-reports-", "", false);
};

// Running as root, a read-only folder only stops writing once the process
// takes an ordinary user's rights (every thread's, as the worker's must go
// too); they are taken back at the end.
struct UnprivilegedWhileAlive
{
    UnprivilegedWhileAlive()
    {
        if (::geteuid() == 0)
            dropped = ::setegid (65534) == 0 && ::seteuid (65534) == 0;
    }
    ~UnprivilegedWhileAlive()
    {
        if (dropped)
        {
            [[maybe_unused]] const auto user = ::seteuid (0);
            [[maybe_unused]] const auto group = ::setegid (0);
        }
    }

    bool dropped = false;
};

// A regular file where a folder was (or would be), while the object lives:
// nothing can be made under it, not even by the superuser (ENOTDIR). The
// folder comes back afterwards.
struct FileInTheWay
{
    explicit FileInTheWay (const juce::File& where)
        : folder (where), away (where.getSiblingFile (where.getFileName() + "-away"))
    {
        if (folder.exists())
        {
            EXPECT_TRUE (folder.moveFileTo (away));
        }
        EXPECT_TRUE (folder.replaceWithText ("in the way"));
    }
    ~FileInTheWay()
    {
        folder.deleteFile();
        if (away.exists())
            away.moveFileTo (folder);
    }

    juce::File folder, away;
};

juce::String systemWords (int error)
{
    return juce::String::fromUTF8 (std::strerror (error));
}

juce::String storedFolderText()
{
    return settings()->getValue ("report_folder");
}

struct ReportWindow : EditorFixture
{
    void SetUp() override
    {
        EditorFixture::SetUp();
        settings()->removeValue ("report_folder");  // left by an earlier test
        storeSettingsText ("report_folder", {});
    }

    void openInLoudnessMode()
    {
        open();
        set ("meter", 2);
        tick();
    }

    void click() { button ("report").onClick(); }

    // The folder chooser's answer, as the window's report control takes it;
    // its news goes to a notice of its own.
    void choose (const juce::File& folder) { ReportControl (processor.published(), processor.parameters, processor.reportWriter(), choiceNews).folderChosen (folder); }

    // Refreshes the window until the processor's writer has handed its outcome over.
    bool refreshUntilWritten()
    {
        for (int waited = 0; waited < 20000; waited += 10)
        {
            tick();
            if (! processor.reportWriter().busy())
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        return false;
    }

    // The window's news.
    juce::String news() { return control<ReportNotice> ("notice").shownText(); }

    ReportNotice choiceNews;
};
}  // namespace

TEST_F (ReportWindow, ReportButtonsShowInLoudnessModeOnly)
{
    open();
    for (const auto meter : { 2, 0, 2, 1, 2, 0 })
    {
        set ("meter", (float) meter);
        tick();
        EXPECT_EQ (button ("report").isVisible(), meter == 2) << meter;
        EXPECT_EQ (button ("report.folder").isVisible(), meter == 2) << meter;
    }
}

TEST_F (ReportWindow, ChosenFolderIsRememberedInTheSettingsFileAndAnUnusableOneFallsBackToDocuments)
{
    const ScratchFolder scratch;
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Velmora");
    EXPECT_EQ (editor::reportFolder().getFullPathName(), documents.getFullPathName());

    openInLoudnessMode();
    choose (scratch.folder);
    EXPECT_EQ (choiceNews.shownText(), "Reports go to " + scratch.folder.getFullPathName() + ".");

    // What a new window, and a new process, read: the file's key.
    editor.reset();
    EXPECT_EQ (storedFolderText(), scratch.folder.getFullPathName());
    EXPECT_EQ (editor::reportFolder().getFullPathName(), scratch.folder.getFullPathName());
    EXPECT_TRUE (settings()->containsKey ("lang"));  // the other keys stay

    for (const auto* stored : { "", "   ", "reports", "Velmora/informes", "\x01\x02", "C:\\Reports" })
    {
        storeSettingsText ("report_folder", stored);
        EXPECT_EQ (editor::reportFolder().getFullPathName(), documents.getFullPathName()) << stored;
    }
}

// The window says what became of the report in plain words and in its
// language; a folder the user chose and that has gone since is not made
// again (it may be a disk not mounted), nor is anything left in a folder
// that cannot be written.
TEST_F (ReportWindow, WriteFailuresAreShownInPlainWordsAndLeaveNoFile)
{
    const ScratchFolder scratch;
    const auto gone = scratch.folder.getChildFile ("gone");
    const auto readOnly = scratch.folder.getChildFile ("read-only");
    ASSERT_TRUE (readOnly.createDirectory());
    ASSERT_TRUE (readOnly.setReadOnly (true));

    processor.reportWriter().writeWith ([] (const LiveReport& report, const juce::Image& picture, const juce::File& folder) {
        const UnprivilegedWhileAlive user;
        return writeLiveReport (report, picture, folder);
    });
    openInLoudnessMode();

    const struct
    {
        juce::File folder;
        bool english;
        const char* news;
    } cases[] {
        { gone, true, "The report was not saved: the folder {} no longer exists." },
        { readOnly, true, "The report was not saved: the folder {} cannot be written to (it is read-only, or not yours)." },
        { gone, false, "El informe no se guard\xc3\xb3: la carpeta {} ya no existe." },
    };

    for (const auto& c : cases)
    {
        look::setLangEn (c.english);
        choose (c.folder);
        click();
        ASSERT_TRUE (refreshUntilWritten());

        EXPECT_EQ (news(), juce::String::fromUTF8 (c.news).replace ("{}", c.folder.getFullPathName()));
        EXPECT_TRUE (control ("notice").isVisible());
        EXPECT_EQ (c.folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*").size(), 0) << c.folder.getFullPathName();
    }
    EXPECT_FALSE (gone.exists());
}

// The default folder is made for the first report; when it cannot be, the
// window says why, in the system's words, and nothing is written.
TEST_F (ReportWindow, ADefaultFolderThatCannotBeMadeIsSaidWithTheSystemsReason)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const FileInTheWay inTheWay (documents);
    openInLoudnessMode();
    click();
    ASSERT_TRUE (refreshUntilWritten());

    EXPECT_EQ (news(), "The report was not saved: the folder " + editor::defaultReportFolder().getFullPathName() + " could not be made (" + systemWords (ENOTDIR) + ").");
    EXPECT_EQ (documents.loadFileAsString(), "in the way");
}

// A folder chosen while the settings file cannot be saved is not said to be
// kept: the window says why, and reports go on where the file says.
TEST_F (ReportWindow, AChoiceTheSettingsCannotKeepIsSaidSoAndReportsGoWhereTheyWent)
{
    const ScratchFolder kept, chosen;
    openInLoudnessMode();
    choose (kept.folder);

    const struct
    {
        bool english;
        const char* news;
    } cases[] {
        { true, "The folder was not kept: the settings file {file} cannot be written ({why})." },
        { false, "La carpeta no se guard\xc3\xb3: el archivo de ajustes {file} no admite escritura ({why})." },
    };

    for (const auto& c : cases)
    {
        look::setLangEn (c.english);
        juce::String shown;
        {
            const FileInTheWay inTheWay (settingsLocation().getParentDirectory());
            choose (chosen.folder);
            shown = choiceNews.shownText();
        }

        const auto expected = juce::String::fromUTF8 (c.news).replace ("{file}", settingsLocation().getFullPathName()).replace ("{why}", systemWords (ENOTDIR));
        EXPECT_EQ (shown, expected);
        EXPECT_EQ (editor::reportFolder().getFullPathName(), kept.folder.getFullPathName());
    }

    look::setLangEn (true);
    click();
    ASSERT_TRUE (refreshUntilWritten());
    EXPECT_EQ (kept.folder.findChildFiles (juce::File::findFiles, false, "*.png").size(), 1);
    EXPECT_EQ (chosen.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

// A click writes the report's three files into the chosen folder, and the
// window says where; a second report leaves the first as it was.
TEST_F (ReportWindow, ClickWritesTheReportIntoTheChosenFolderAndSaysWhere)
{
    const ScratchFolder scratch;
    openInLoudnessMode();
    choose (scratch.folder);

    juce::Array<juce::File> earlier;
    for (const auto reports : { 1, 2 })
    {
        click();
        EXPECT_EQ (news(), juce::String::fromUTF8 ("Writing the report\xe2\x80\xa6"));
        ASSERT_TRUE (refreshUntilWritten());

        auto pictures = scratch.folder.findChildFiles (juce::File::findFiles, false, "*.png");
        ASSERT_EQ (pictures.size(), reports);
        EXPECT_EQ (scratch.folder.findChildFiles (juce::File::findFiles, false, "*").size(), 3 * reports);
        pictures.removeValuesIn (earlier);
        ASSERT_EQ (pictures.size(), 1);
        earlier.add (pictures[0]);

        const auto picture = pictures[0];
        const auto stem = picture.getFileNameWithoutExtension();
        EXPECT_TRUE (juce::ImageFileFormat::loadFrom (picture).isValid()) << stem;
        EXPECT_TRUE (juce::JSON::parse (picture.withFileExtension ("json").loadFileAsString()).isObject()) << stem;
        EXPECT_TRUE (picture.withFileExtension ("csv").existsAsFile()) << stem;
        EXPECT_EQ (news(), "Report written in " + scratch.folder.getFullPathName() + ": " + stem + ".png, .json and .csv.");
    }
}

// Closing the window while a report is being written leaves the write to
// finish, and the next window tells how it went; a second click meanwhile
// starts nothing and says why.
TEST_F (ReportWindow, WindowClosedDuringAWriteLetsItFinishAndTheNextWindowTellsIt)
{
    const ScratchFolder scratch;
    std::atomic<int> writes { 0 };
    juce::WaitableEvent release;
    processor.reportWriter().writeWith ([&] (const LiveReport& report, const juce::Image& picture, const juce::File& folder) {
        release.wait (10000);
        ++writes;
        return writeLiveReport (report, picture, folder);
    });

    openInLoudnessMode();
    choose (scratch.folder);
    click();
    click();
    EXPECT_EQ (news(), "The previous report is still being written: press REPORT again once it is done.");

    editor.reset();
    release.signal();
    editor = testing_support::editorOf (processor);
    editor->stopTimer();
    ASSERT_TRUE (refreshUntilWritten());

    EXPECT_EQ (writes.load(), 1);
    const auto pictures = scratch.folder.findChildFiles (juce::File::findFiles, false, "*.png");
    ASSERT_EQ (pictures.size(), 1);
    EXPECT_EQ (scratch.folder.findChildFiles (juce::File::findFiles, false, "*").size(), 3);
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (pictures[0]).isValid());
    EXPECT_EQ (news(), "Report written in " + scratch.folder.getFullPathName() + ": " + pictures[0].getFileNameWithoutExtension() + ".png, .json and .csv.");

    // The news goes after a while.
    tick (60.0);
    EXPECT_FALSE (control ("notice").isVisible());
}

// A plug-in deleted while a report is being written waits for the files.
TEST_F (ReportWindow, ProcessorDeletedDuringAWriteWaitsForTheFiles)
{
    const ScratchFolder scratch;
    const auto written = scratch.folder.getChildFile ("written");
    {
        auto owner = std::make_unique<VelmoraAudioProcessor>();
        owner->prepareToPlay (48000.0, 512);
        owner->reportWriter().writeWith ([written] (const LiveReport&, const juce::Image&, const juce::File&) {
            std::this_thread::sleep_for (std::chrono::milliseconds (300));
            written.create();
            return LiveReportFiles {};
        });

        auto window = testing_support::editorOf (*owner);
        window->stopTimer();
        storeSettingsText ("report_folder", scratch.folder.getFullPathName());
        testing_support::findControl<juce::Button> (*window, "report").onClick();
        window.reset();
    }
    EXPECT_TRUE (written.existsAsFile());
}
