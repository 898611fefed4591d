#pragma once

#include <string>
#include <vector>

// Every call that set the process's locale (not only asked for it), by any
// code in the process, loaded plug-ins included: a program that links
// LocaleSwitches.cpp provides setlocale itself (exported with the linker
// option --export-dynamic-symbol=setlocale), notes the call and hands it on
// to the C library.
namespace locale_switches
{
struct Switch
{
    int category;        // LC_ALL, LC_NUMERIC...
    std::string locale;  // as asked for: "" is the environment's
};

std::vector<Switch> since();  // the calls since the last forget()
void forget();
}  // namespace locale_switches
