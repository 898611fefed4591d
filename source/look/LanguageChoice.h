#pragma once

namespace look
{

/** True when the interface speaks English. Read once per process from the
    settings key "lang"; without it, Spanish when the user's system language
    is Spanish, English otherwise. */
bool langEn();

/** Switches the language of the whole process and stores it as "lang". */
void setLangEn (bool english);

/** Switches the language of the whole process without reading or writing
    the settings file: for programs and tests that only paint. */
void setLangEnForThisProcess (bool english);

}  // namespace look
