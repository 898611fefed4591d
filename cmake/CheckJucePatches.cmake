# A JUCE installed on the system cannot be patched in place, so it is used
# only when it already carries every patch in tools/juce-patches, that is when
# each applies to it in reverse. Anything else is refused. Most patches are
# fixes: without them the plug-in can crash its host on a damaged saved state,
# or switch the host's locale when it draws text. One adds what the plug-in
# is built on (the LV2 wrapper's way in for the inline display): the plug-in
# would not build without it, and no system JUCE carries it, so in practice
# only the copy that tools/setup.sh patches is taken.
#
# Also runs as a script, for checking a JUCE folder by hand:
#   cmake -DJUCE_ROOT=/usr/share/juce -P cmake/CheckJucePatches.cmake

set(velmora_juce_patch_dir "${CMAKE_CURRENT_LIST_DIR}/../tools/juce-patches")

function(velmora_check_juce_patches juce_root)
    find_program(VELMORA_PATCH_PROGRAM patch)
    if(NOT VELMORA_PATCH_PROGRAM)
        message(FATAL_ERROR "The 'patch' program is needed to check the JUCE at ${juce_root}. Install it (apt-get install patch).")
    endif()

    file(GLOB patches "${velmora_juce_patch_dir}/*.patch")
    list(SORT patches)

    foreach(patch_file IN LISTS patches)
        execute_process(
            COMMAND "${VELMORA_PATCH_PROGRAM}" --dry-run --reverse --force --silent -p1 -d "${juce_root}"
            INPUT_FILE "${patch_file}"
            RESULT_VARIABLE not_carried
            OUTPUT_QUIET ERROR_QUIET)

        if(not_carried)
            get_filename_component(patch_name "${patch_file}" NAME)
            message(FATAL_ERROR
                "The JUCE at ${juce_root} lacks tools/juce-patches/${patch_name} "
                "(its first line says what it fixes or adds), and Velmora needs every one of "
                "its patches: the fixes keep hosts from crashing on damaged saved states and "
                "their locale untouched, and the additions carry features the plug-in is built "
                "on. Build with the patched copy instead: tools/build.sh does so, or run "
                "tools/setup.sh and configure with -DJUCE_DIR_UNPACKED=<the folder it prints>.")
        endif()
    endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    velmora_check_juce_patches("${JUCE_ROOT}")
    message(STATUS "The JUCE at ${JUCE_ROOT} carries every patch in tools/juce-patches.")
else()
    get_filename_component(velmora_system_juce_root "${JUCE_MODULES_DIR}" DIRECTORY)
    velmora_check_juce_patches("${velmora_system_juce_root}")
    set(VELMORA_JUCE_PATCHED ON)
endif()
