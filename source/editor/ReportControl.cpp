/*
 * Drives the REPORT and folder buttons and their news. writeReport snapshots the readings and
 * parameters, draws the picture on the calling thread and hands both to the writer. refresh,
 * called once per frame, stores the clock, shows any finished write's outcome and hides stale
 * news. writeReport and folderChosen have no clock of their own, so they time their notices on the
 * last refresh's time.
 */
#include "ReportControl.h"

#include "BilingualText.h"
#include "ReportFolder.h"
#include "look/LanguageChoice.h"
#include "ReportNotice.h"
#include "reading/LiveReport.h"
#include "reading/ReportWriter.h"
#include "shared/SettingsLocation.h"

namespace
{
constexpr double kNewsSeconds = 12.0;      // how long a written report or a chosen folder is shown
constexpr double kFailureSeconds = 30.0;   // a failure stays longer: the user has something to do
constexpr double kWritingSeconds = 1.0e9;  // until the outcome replaces it
}  // namespace

ReportControl::ReportControl (const PublishedReadings& published, const juce::AudioProcessorValueTreeState& parameterState, ReportWriter& reports,
                              ReportNotice& shownNews)
    : readings (published), parameters (parameterState), writer (reports), notice (shownNews)
{
}

ReportControl::~ReportControl() = default;

void ReportControl::writeReport()
{
    // Before the first refresh this is 0.0. The writing notice still lasts, because its deadline
    // is 1e9 seconds past it.
    const auto now = lastNow;
    // Takes any finished write's outcome before starting another. Otherwise the next refresh would
    // show the earlier report's outcome over this one's "writing" notice.
    if (const auto outcome = writer.takeOutcome())
        showOutcome (*outcome, now);

    // A busy writer turns the click away with plain news, not a failure, for kNewsSeconds. Nothing
    // is queued.
    if (writer.busy())
    {
        notice.show (editor::tip ("A\xc3\xban se est\xc3\xa1 escribiendo el informe anterior: pulse REPORT de nuevo cuando termine.",
                                  "The previous report is still being written: press REPORT again once it is done."),
                     false, now + kNewsSeconds);
        return;
    }

    const auto folder = editor::reportFolder();
    const auto report = takeLiveReport (readings, parameters);
    auto picture = drawLiveReport (*report);

    // The last argument says whether the folder is the default one. The writing notice appears
    // only when start accepts the job, and stays until showOutcome replaces it.
    if (writer.start (report, std::move (picture), folder, folder == editor::defaultReportFolder()))
        notice.show (editor::tip ("Escribiendo el informe\xe2\x80\xa6", "Writing the report\xe2\x80\xa6"), false, now + kWritingSeconds);
}

void ReportControl::chooseFolder()
{
    // A second click while the chooser is open changes nothing.
    if (chooser != nullptr)
        return;  // open already

    const auto title = look::langEn() ? "Folder for the loudness reports" : "Carpeta de los informes de sonoridad";
    chooser = std::make_unique<juce::FileChooser> (juce::String::fromUTF8 (title), editor::reportFolder());

    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    // The chooser is asynchronous, so this control may be destroyed before it answers. The weak
    // reference lets the callback see that and do nothing.
    chooser->launchAsync (flags, [weak = juce::WeakReference<ReportControl> (this)] (const juce::FileChooser& answered) {
        if (weak == nullptr)
            return;

        // A cancelled chooser yields a result that is not a directory, so nothing is stored or
        // shown.
        if (const auto folder = answered.getResult(); folder.isDirectory())
            weak->folderChosen (folder);

        // Not deleted from inside its own callback.
        juce::MessageManager::callAsync ([weak] {
            // Checked again because the control may be gone by the time this message runs.
            // choosing() stays true until this reset.
            if (weak != nullptr)
                weak->chooser.reset();
        });
    });
}

void ReportControl::folderChosen (const juce::File& folder)
{
    // Not kept, the choice is not shown as kept: reports go on where they went.
    if (const auto kept = editor::setReportFolder (folder); ! kept)
    {
        const auto file = settingsLocation().getFullPathName();
        const auto why = " (" + kept.why() + ").";
        notice.show (editor::tip (juce::String::fromUTF8 ("La carpeta no se guard\xc3\xb3: el archivo de ajustes ") + file + " no admite escritura" + why,
                                  "The folder was not kept: the settings file " + file + " cannot be written" + why),
                     true, lastNow + kFailureSeconds);
        return;
    }

    const auto path = folder.getFullPathName();
    notice.show (editor::tip ("Los informes van a " + path + ".", "Reports go to " + path + "."), false, lastNow + kNewsSeconds);
}

void ReportControl::refresh (double now)
{
    // Kept so that writeReport and folderChosen time their notices on the same clock that expire
    // checks.
    lastNow = now;

    if (const auto outcome = writer.takeOutcome())
        showOutcome (*outcome, now);

    // Runs after showOutcome, so a notice shown this frame, with a deadline at least now + 12 s,
    // is not hidden at once.
    notice.expire (now);
}

void ReportControl::showOutcome (const LiveReportFiles& files, double now)
{
    if (! files.written())
    {
        notice.show (files.error, true, now + kFailureSeconds);  // whole words, in the report's language
        return;
    }

    // All three files share the picture's folder and base name. A picture at Reports/mix.png is
    // reported as "mix.png, .json and .csv" in Reports.
    const auto folder = files.picture.getParentDirectory().getFullPathName();
    const auto name = files.picture.getFileNameWithoutExtension();
    notice.show (editor::tip ("Informe escrito en " + folder + ": " + name + ".png, .json y .csv.",
                              "Report written in " + folder + ": " + name + ".png, .json and .csv."),
                 false, now + kNewsSeconds);
}
