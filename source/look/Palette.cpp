/*
 * Defines the dark and light palettes and the process-wide theme choice held in the "theme"
 * setting. Switching the theme, whether stored or for this process only, raises every registered
 * follower flag so that pictures drawn only on request get drawn again. Followers register and
 * unregister under a mutex. palette() picks one of the two constant palettes on each call, so
 * nothing here keeps a copy.
 */
#include "Palette.h"

#include "shared/Settings.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
// Forces full opacity by setting the alpha byte above the 24-bit colour.
juce::Colour rgb (juce::uint32 hex) { return juce::Colour (0xff000000 | hex); }
juce::Colour rgba (juce::uint32 hex, juce::uint8 alpha) { return juce::Colour (hex).withAlpha (alpha); }
}  // namespace

const look::Palette kDark {
    rgb (0x080b10), rgb (0x14181e), rgb (0x1d232b), rgb (0x0d1824),
    rgb (0x7cc8ff), rgb (0xf2f4f6), rgb (0xff5a5a), rgba (0xffb547, 0xcc),
    rgb (0x16191d), rgb (0xe8ecf0), rgb (0x7f8790), rgb (0xc9a3ff),
    rgb (0x52d68a), rgb (0x52d68a), rgb (0xf2d06b)
};

const look::Palette kLight {
    rgb (0xc9c7c1), rgb (0xb9b6ae), rgb (0xa9a69e), rgb (0xf6f5f1),
    rgb (0x202124), rgb (0x202124), rgb (0xd23a2f), rgba (0x2f6fd6, 0xcc),
    rgb (0xb3b0a8), rgb (0x202124), rgb (0x55534e), rgb (0x7b3fbf),
    rgb (0x1f8a4c), rgb (0x1f8a4c), rgb (0x9a6a00)
};

namespace look
{

namespace
{
shared::CachedSetting currentTheme { "theme" };  // 1 light, 0 dark

int darkByDefault() { return 0; }

// The flags of followThemeSwitches, added and removed on any thread but the
// audio thread.
std::mutex followersLock;
std::vector<std::atomic<bool>*> followers;

// Only ever stores true; no flag is lowered here.
void raiseFollowers()
{
    const std::scoped_lock lock (followersLock);
    for (auto* changed : followers)
        changed->store (true);
}
}  // namespace

bool lightTheme()
{
    return currentTheme.get (darkByDefault);
}

void setLightTheme (bool light)
{
    currentTheme.set (light);
    raiseFollowers();
}

void setLightThemeForThisProcess (bool light)
{
    currentTheme.setForThisProcess (light);
    raiseFollowers();
}

void followThemeSwitches (std::atomic<bool>& changed)
{
    const std::scoped_lock lock (followersLock);
    followers.push_back (&changed);
}

void unfollowThemeSwitches (std::atomic<bool>& changed)
{
    const std::scoped_lock lock (followersLock);
    // Erase-remove drops every registration of this flag, so a flag that was followed twice is
    // gone after one unfollow.
    followers.erase (std::remove (followers.begin(), followers.end(), &changed), followers.end());
}

const Palette& palette()
{
    return lightTheme() ? kLight : kDark;
}

}  // namespace look
