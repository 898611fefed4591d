#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

/** A fresh temporary folder as HOME for a whole test run, made before
    anything reads HOME, with XDG_CONFIG_HOME cleared so that the settings
    file's folder is the one in it: the user's own settings are never read,
    written or moved (from their old place). The folder goes with the object. */
class TemporaryHome
{
public:
    TemporaryHome()
    {
        char pattern[] = "/tmp/velmora-home-XXXXXX";

        if (::mkdtemp (pattern) == nullptr)
            return;

        path = pattern;

        if (::setenv ("HOME", pattern, 1) != 0 || ::unsetenv ("XDG_CONFIG_HOME") != 0)
            path.clear();
    }

    ~TemporaryHome()
    {
        if (! path.empty())
            std::filesystem::remove_all (path);
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    /** False when HOME could not be moved: the tests must not run. */
    bool inUse() const { return ! path.empty(); }

private:
    std::string path;
};
