# Warnings are errors in the project's own sources only: JUCE's module
# sources are compiled into the same targets and keep JUCE's own settings.
function(velmora_strict_warnings)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS
        "-Wall;-Wextra;-Wpedantic;-Wshadow;-Wnon-virtual-dtor;-Wconversion;-Wno-sign-conversion;-Werror")
endfunction()
