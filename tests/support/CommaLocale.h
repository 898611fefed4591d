#pragma once

// The process in a user's decimal-comma locale, as a Qt or GTK host puts
// itself at start (setlocale (LC_ALL, "") under LC_ALL=de_DE.UTF-8), with
// C++'s global locale made from it too (which also groups digits): for
// checking that what the project writes reads no locale. The tests share one
// process, so the locale is put back when the scope ends. Throws (the test
// fails, it never skips) when tools/setup.sh has not generated the locale.
#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

namespace testlocale
{
class CommaLocale
{
public:
    static constexpr const char* kName = "de_DE.UTF-8";

    CommaLocale() : saved (std::setlocale (LC_ALL, nullptr))
    {
        if (std::setlocale (LC_ALL, kName) == nullptr)
            throw std::runtime_error (std::string (kName) + " is not installed; tools/setup.sh generates it");

        std::locale::global (std::locale (kName));

        if (std::string (std::localeconv()->decimal_point) != ",")
            throw std::runtime_error (std::string (kName) + " has no decimal comma");
    }

    ~CommaLocale()
    {
        std::locale::global (std::locale::classic());
        std::setlocale (LC_ALL, saved.c_str());
    }

    CommaLocale (const CommaLocale&) = delete;
    CommaLocale& operator= (const CommaLocale&) = delete;

private:
    std::string saved;
};
}  // namespace testlocale
