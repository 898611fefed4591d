# Makes JUCE 8 available: the machine's own package when its Debian ships
# JUCE 8 or newer, otherwise the copy that tools/setup.sh unpacked and patched
# (passed in as JUCE_DIR_UNPACKED).

set(JUCE_DIR_UNPACKED "" CACHE PATH "JUCE folder prepared by tools/setup.sh (modules/ and cmake/)")

set(velmora_juce_modules
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_processors juce_audio_plugin_client juce_audio_formats
    juce_audio_devices juce_audio_utils)

if(JUCE_DIR_UNPACKED)
    if(NOT EXISTS "${JUCE_DIR_UNPACKED}/cmake/JUCEUtils.cmake")
        message(FATAL_ERROR "JUCE_DIR_UNPACKED=${JUCE_DIR_UNPACKED} holds no JUCE. Run tools/setup.sh first.")
    endif()
    # The packaged JUCEConfig.cmake hard-codes system paths and imports
    # prebuilt helpers that do not run on Debian 12, so only the two CMake
    # libraries are taken; the VST3 manifest helper is built from source.
    include("${JUCE_DIR_UNPACKED}/cmake/JUCEModuleSupport.cmake")
    include("${JUCE_DIR_UNPACKED}/cmake/JUCEUtils.cmake")
    set(JUCE_MODULES_DIR "${JUCE_DIR_UNPACKED}/modules" CACHE INTERNAL "The path to JUCE modules")
    foreach(module IN LISTS velmora_juce_modules)
        juce_add_module("${JUCE_MODULES_DIR}/${module}" ALIAS_NAMESPACE juce)
    endforeach()
    set(VELMORA_JUCE_PATCHED ON)
else()
    find_package(JUCE 8 CONFIG REQUIRED)
    # The host-side state guard is a patch of ours; a system JUCE does not carry it.
    include("${CMAKE_CURRENT_LIST_DIR}/CheckJucePatches.cmake" OPTIONAL)
endif()
