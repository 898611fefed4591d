/*
 * Measures many files on parallel worker threads and reports the results in file order. Each
 * worker takes the next file index from an atomic counter, measures and judges the file, and may
 * write its plot. It then stores the result in that file's slot of a shared Board under the mutex
 * and signals the condition variable. The calling thread waits on that signal, passes each run of
 * consecutive finished results to the report callback, and redraws a progress bar from the
 * per-file atomic fractions. plotPathsFor makes a unique PNG path for each file.
 */
#include "BatchRun.h"

#include "FileMeasurement.h"
#include "report/LoudnessPlot.h"
#include "ProgressBar.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace analyse
{
namespace
{
FileResult measureOne (const std::string& file, size_t index, const BatchOptions& options, std::atomic<float>& done)
{
    // Plotting is decided by plotPaths being non-empty; it must then hold one path per file,
    // indexed like files.
    const auto plotting = ! options.plotPaths.empty();
    FileResult result { measureFile (file, { plotting, &done, options.threadsPerFile }), {} };
    auto& m = result.measurement;

    // A file that could not be measured keeps its error and the default verdict, and gets no plot.
    if (! m.measured())
        return result;

    result.verdict = report::judge (m, options.target);

    if (plotting)
    {
        // A failed plot is recorded as the file's error after the verdict has already been made.
        if (auto why = report::writeLoudnessPlot (m, options.target, options.darkPlots, options.plotPaths[index]); ! why.empty())
            m.error = std::move (why);

        m.curve = {};  // the picture is written: its points are not kept
    }

    return result;
}

// The results as workers finish them, and the first one not reported yet.
struct Board
{
    // The atomics cannot be moved, so the progress vector is sized once here and never resized.
    explicit Board (size_t count) : results (count), progress (count) {}

    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::optional<FileResult>> results;
    std::vector<std::atomic<float>> progress;  // fraction of each file read
    std::atomic<size_t> nextToTake { 0 };
};
}  // namespace

void runBatch (const std::vector<std::string>& files, const BatchOptions& options, const std::function<void (const FileResult&)>& report)
{
    Board board (files.size());

    // Jobs to spare go to the files: each takes a thread or two more.
    auto perFile = options;
    // Spare jobs are shared out by whole division: 8 jobs for 3 files gives 8 / 3 = 2 threads per
    // file, and 4 jobs for 10 files gives 1.
    perFile.threadsPerFile = std::max (1, options.jobs / (int) std::max<size_t> (1, files.size()));

    const auto work = [&] {
        // Each increment hands out a distinct index, so no file is measured twice. A worker stops
        // at its first index past the end.
        for (auto i = board.nextToTake++; i < files.size(); i = board.nextToTake++)
        {
            auto result = measureOne (files[i], i, perFile, board.progress[i]);
            board.progress[i] = 1.0f;
            const std::scoped_lock lock (board.lock);
            board.results[i] = std::move (result);
            board.changed.notify_one();
        }
    };

    std::vector<std::thread> workers;
    // There are never more workers than files, and always at least one, even when jobs is 0 or
    // there are no files.
    const auto jobs = std::clamp (options.jobs, 1, (int) std::max<size_t> (1, files.size()));

    for (int j = 0; j < jobs; ++j)
        workers.emplace_back (work);

    ProgressBar bar;

    for (size_t next = 0; next < files.size();)
    {
        std::unique_lock lock (board.lock);
        // The 100 ms timeout keeps the bar redrawing while the next file in order is still being
        // measured.
        board.changed.wait_for (lock, std::chrono::milliseconds (100), [&] { return board.results[next].has_value(); });

        // Only consecutive ready results are reported. A later file that has already finished
        // waits for every file before it.
        while (next < files.size() && board.results[next])
        {
            const auto result = std::move (*board.results[next]);
            board.results[next].reset();
            ++next;
            // The lock is released during report so that workers can post results meanwhile.
            lock.unlock();
            bar.clear();
            report (result);
            lock.lock();
        }

        lock.unlock();
        // The fractions add up, so two files done and one half read show as 2.5 of 3.
        auto done = 0.0;
        for (const auto& p : board.progress)
            done += p.load();
        bar.show (done, (int) files.size());
    }

    bar.clear();

    for (auto& w : workers)
        w.join();
}

std::vector<std::string> plotPathsFor (const std::vector<std::string>& files, const std::string& folder)
{
    std::vector<std::string> paths;
    std::set<std::string> taken;

    for (const auto& file : files)
    {
        const auto name = std::filesystem::path (file).filename().string();
        auto candidate = name + ".png";

        // Files a/x.wav, b/x.wav and c/x.wav become x.wav.png, x.wav-2.png and x.wav-3.png.
        for (int n = 2; taken.count (candidate) > 0; ++n)
            candidate = name + "-" + std::to_string (n) + ".png";

        taken.insert (candidate);
        paths.push_back ((std::filesystem::path (folder) / candidate).string());
    }

    return paths;
}
}  // namespace analyse
