/*
 * Provides setlocale itself: each call that sets a locale is appended to a vector guarded by one
 * mutex, which since() copies out and forget() empties, and every call, queries included, then
 * goes on to the C library's own setlocale.
 */
#include "LocaleSwitches.h"

#include <dlfcn.h>
#include <locale.h>

#include <mutex>

namespace locale_switches
{
namespace
{
std::mutex lock;
std::vector<Switch> switches;
}  // namespace

std::vector<Switch> since()
{
    const std::scoped_lock guard (lock);
    return switches;
}

void forget()
{
    const std::scoped_lock guard (lock);
    switches.clear();
}
}  // namespace locale_switches

extern "C" char* setlocale (int category, const char* locale) noexcept
{
    using Setlocale = char* (*) (int, const char*);
    static const auto next = reinterpret_cast<Setlocale> (dlsym (RTLD_NEXT, "setlocale"));

    // A null locale only asks for the current one, so it is not noted.
    if (locale != nullptr)
    {
        const std::scoped_lock guard (locale_switches::lock);
        locale_switches::switches.push_back ({ category, locale });
    }

    return next (category, locale);
}
