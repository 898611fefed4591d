#pragma once

// Running the built velmora-analyse on files the tests write: a temporary
// folder, audio written with libsndfile in any of its formats, and a run of
// the program with its output, exit status and peak memory.
#include <juce_core/juce_core.h>

#include <sndfile.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace analysetest
{
namespace fs = std::filesystem;

// A fresh folder under the system's temporary one, removed afterwards.
struct TempFolder
{
    TempFolder()
    {
        auto pattern = (fs::temp_directory_path() / "velmora-analyse-XXXXXX").string();
        path = mkdtemp (pattern.data());
    }

    ~TempFolder() { fs::remove_all (path); }

    std::string operator/ (const std::string& name) const { return (path / name).string(); }

    fs::path path;
};

// Planar audio: one vector per channel, all the same length.
using Planar = std::vector<std::vector<float>>;

// Writes the channels in the given libsndfile format (e.g. SF_FORMAT_WAV |
// SF_FORMAT_PCM_24), with a channel map (SF_CHANNEL_MAP_*) if one is given;
// a stream of frames at a time, so long files need not be held whole.
class AudioWriter
{
public:
    AudioWriter (const std::string& path, int format, double fs, int channels, std::vector<int> channelMap = {})
    {
        SF_INFO info {};
        info.samplerate = (int) fs;
        info.channels = channels;
        info.format = format;
        file = sf_open (path.c_str(), SFM_WRITE, &info);
        EXPECT_NE (file, nullptr) << path << ": " << sf_strerror (nullptr);

        // Integer formats: full scale is 1.0, clipped rather than wrapped.
        if (file != nullptr)
            sf_command (file, SFC_SET_CLIPPING, nullptr, SF_TRUE);

        if (file != nullptr && ! channelMap.empty())
        {
            EXPECT_EQ (sf_command (file, SFC_SET_CHANNEL_MAP_INFO, channelMap.data(), (int) (channelMap.size() * sizeof (int))), SF_TRUE);
        }
    }

    ~AudioWriter()
    {
        if (file != nullptr)
            sf_close (file);
    }

    void write (const Planar& audio)
    {
        const auto channels = audio.size(), frames = audio[0].size();
        std::vector<float> interleaved (channels * frames);

        for (size_t i = 0; i < frames; ++i)
            for (size_t c = 0; c < channels; ++c)
                interleaved[i * channels + c] = audio[c][i];

        if (file != nullptr)
        {
            EXPECT_EQ (sf_writef_float (file, interleaved.data(), (sf_count_t) frames), (sf_count_t) frames);
        }
    }

private:
    SNDFILE* file = nullptr;
};

inline void writeAudio (const std::string& path, int format, double fs, const Planar& audio, std::vector<int> channelMap = {})
{
    AudioWriter writer (path, format, fs, (int) audio.size(), std::move (channelMap));
    writer.write (audio);
}

struct Run
{
    int status = -1;
    std::string out, err;
    long maxRssKb = 0;

    std::vector<std::string> errLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in (err);
        for (std::string line; std::getline (in, line);)
            lines.push_back (line);
        return lines;
    }
};

inline std::string readWhole (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The test's environment with some variables set ("NAME=value").
inline std::vector<std::string> environmentWith (const std::vector<std::string>& settings)
{
    std::vector<std::string> result;
    for (auto** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string v (*variable);
        const auto overridden = std::any_of (settings.begin(), settings.end(), [&v] (const std::string& s) {
            return v.compare (0, s.find ('=') + 1, s, 0, s.find ('=') + 1) == 0;
        });
        if (! overridden)
            result.push_back (v);
    }
    result.insert (result.end(), settings.begin(), settings.end());
    return result;
}

// Runs velmora-analyse with the arguments, standard output and error into
// files (so not terminals: no progress bar), and waits for it; with some
// environment variables set if given ("NAME=value").
inline Run runAnalyse (const std::vector<std::string>& args, const std::vector<std::string>& environment = {})
{
    const TempFolder outputs;
    const auto outPath = outputs / "out", errPath = outputs / "err";

    std::vector<std::string> all { VELMORA_ANALYSE };
    all.insert (all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    auto variables = environmentWith (environment);
    std::vector<char*> envp;
    for (auto& v : variables)
        envp.push_back (v.data());
    envp.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    Run run;
    pid_t pid = 0;

    if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
    {
        int status = 0;
        rusage usage {};
        wait4 (pid, &status, 0, &usage);
        run.status = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        run.maxRssKb = usage.ru_maxrss;
    }

    posix_spawn_file_actions_destroy (&actions);
    run.out = readWhole (outPath);
    run.err = readWhole (errPath);
    return run;
}

// The "files" array of a --json run.
inline juce::Array<juce::var> jsonFiles (const Run& run)
{
    const auto parsed = juce::JSON::parse (juce::String (run.out));
    EXPECT_TRUE (parsed.isObject()) << run.out;
    const auto* files = parsed["files"].getArray();
    return files != nullptr ? *files : juce::Array<juce::var>();
}

// A JSON number, or NAN for null.
inline double number (const juce::var& v)
{
    return v.isVoid() || v.isUndefined() ? NAN : (double) v;
}
}  // namespace analysetest
