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
    # The project's patches (fixes, and the LV2 wrapper's way in for the inline
    # display) are not in a system JUCE: CheckJucePatches refuses one without them.
    include("${CMAKE_CURRENT_LIST_DIR}/CheckJucePatches.cmake" OPTIONAL)
endif()

# The framework's modules that the plug-in and the hosting tools (tools/host)
# compile alike: on Linux nothing in them depends on the plug-in's identity,
# its formats or plug-in hosting. velmora_add_framework_library builds them
# once, as a static library with the plug-in's settings, instead of once in
# the plug-in's shared code and again in every target that links the modules.
# The rest (audio processing with or without hosting, formats, devices, the
# plug-in client) stays with each target. The hosting tools therefore go
# without modal loops, as the plug-in does. A target that links one of these
# modules gets its headers only: it links the library (or the plug-in's
# shared code) for the compiled module.
set(velmora_framework_modules
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra juce_audio_basics)

#   velmora_add_framework_library(<name> <plug-in's shared code target>)
function(velmora_add_framework_library name plugin_target)
    add_library(${name} STATIC)
    foreach(module IN LISTS velmora_framework_modules)
        get_target_property(real_module juce::${module} ALIASED_TARGET)
        if(NOT real_module)
            set(real_module juce::${module})
        endif()
        get_target_property(sources ${real_module} INTERFACE_SOURCES)
        target_sources(${name} PRIVATE ${sources})
        # Whoever links the module from now on gets its headers and settings only.
        set_property(TARGET ${real_module} PROPERTY INTERFACE_SOURCES "")
        target_link_libraries(${name} PRIVATE juce::${module})
    endforeach()
    # Compiled exactly as the plug-in's shared code compiles the modules: its
    # definitions (the modules it has included), include folders and symbol
    # visibility.
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${plugin_target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} PRIVATE
        $<TARGET_PROPERTY:${plugin_target},COMPILE_DEFINITIONS>
        $<TARGET_PROPERTY:${plugin_target},INTERFACE_COMPILE_DEFINITIONS>)
    set_target_properties(${name} PROPERTIES
        C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN TRUE)
    target_link_libraries(${name} PRIVATE juce::juce_vst3_headers juce::juce_lilv_headers
        PUBLIC PkgConfig::VelmoraSystemLibs juce::juce_recommended_config_flags)
    if(VELMORA_LTO)
        target_link_libraries(${name} PRIVATE juce::juce_recommended_lto_flags)
    endif()
endfunction()

# The framework's headers, parsed once per target instead of once per file of
# the project: a precompiled header of the modules the target's files
# include. The framework's module sources set up their module before they
# include its header, so they go without it. CMAKE_DISABLE_PRECOMPILE_HEADERS
# turns it off, for a build that shows what each file includes itself.
#   velmora_precompile_framework(<target> <header>...)
#   velmora_precompile_framework(<target> REUSE_FROM <target>)
# A target reuses another's only with the same definitions and options
# (plug-in's code, position-independent executables, warnings).
file(GLOB velmora_framework_module_sources
    "${JUCE_MODULES_DIR}/*/*.cpp" "${JUCE_MODULES_DIR}/*/*.c" "${JUCE_MODULES_DIR}/*/*.mm")

function(velmora_precompile_framework target)
    cmake_parse_arguments(arg "" "REUSE_FROM" "" ${ARGN})
    # Source properties hold in the directory that creates the target.
    set_source_files_properties(${velmora_framework_module_sources} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    if(arg_REUSE_FROM)
        target_precompile_headers(${target} REUSE_FROM ${arg_REUSE_FROM})
    else()
        target_precompile_headers(${target} PRIVATE ${arg_UNPARSED_ARGUMENTS})
        # Compiled under the project's warnings, as the files that use it
        # are: GCC takes a header precompiled without -Wpedantic for another
        # language (one with arrays of run-time size) and refuses it.
        get_target_property(warnings velmora_warnings INTERFACE_COMPILE_OPTIONS)
        list(TRANSFORM warnings REPLACE "^(.+)$" "$<$<CXX_COMPILER_ID:GNU>:\\1>")
        set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir/cmake_pch.hxx.cxx"
            PROPERTIES COMPILE_OPTIONS "${warnings}")
    endif()
    # clang records the headers' times in the precompiled header, which a
    # compiler cache's copy would then contradict.
    target_compile_options(${target} PRIVATE "$<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>")
endfunction()
