# The project's warning rule, in one place: warnings are errors in its own code.
add_library(velmora_warnings INTERFACE)
target_compile_options(velmora_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wconversion -Wno-sign-conversion -Werror)

# Targets that compile JUCE's module sources beside the project's own (the
# plug-in, the host program, the tests that host it) take the rule file by
# file, so that JUCE's sources keep JUCE's own settings. Targets made of the
# project's sources only link velmora_warnings instead.
function(velmora_strict_warnings)
    get_target_property(flags velmora_warnings INTERFACE_COMPILE_OPTIONS)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS ${flags})
endfunction()
