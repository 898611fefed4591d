// libmpg123, which libsndfile decodes MP3 files with, writes notes about
// damaged frames ("Illegal Audio-MPEG-Header", "dequantization failed")
// straight to standard error, between the program's own lines, and
// libsndfile passes none of its settings on. So the program provides the
// library's mpg123_new itself: the handle comes from the library's own
// function and is told to be quiet. Damage still shows where it matters: a
// stream the decoder gives up on ends in "corrupt audio data at", skipped
// frames leave the file shorter than its header says ("truncated").
//
// Compiled into each program that measures files (an interface source of
// velmora_analysis): the definition must be in the executable to take the
// place of the library's.
#include <mpg123.h>

#include <dlfcn.h>

extern "C" mpg123_handle* mpg123_new (const char* decoder, int* error)
{
    using Create = mpg123_handle* (*) (const char*, int*);
    static const auto create = reinterpret_cast<Create> (dlsym (RTLD_NEXT, "mpg123_new"));

    if (create == nullptr)
    {
        if (error != nullptr)
            *error = MPG123_ERR;

        return nullptr;
    }

    auto* handle = create (decoder, error);

    if (handle != nullptr)
        mpg123_param (handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);

    return handle;
}
