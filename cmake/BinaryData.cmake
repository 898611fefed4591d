# Embeds resource files into C++ as JUCE's BinaryData does: a header
# declaring `BinaryData::<name>` and `<name>Size` for every file (name = file
# name with '.' and '-' turned into '_'), and one source holding the bytes.
#   velmora_add_binary_data(TARGET <target> HEADER_DIR <dir> SOURCES <files...>)
# adds the generated source to <target> and sets the variable named by
# HEADER_DIR to the folder of BinaryData.h. Regenerated whenever a resource changes.

set(velmora_binary_data_script "${CMAKE_CURRENT_LIST_FILE}")

function(velmora_add_binary_data)
    cmake_parse_arguments(arg "" "TARGET;HEADER_DIR" "SOURCES" ${ARGN})
    set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/binary_data")
    set(out_header "${out_dir}/BinaryData.h")
    set(out_source "${out_dir}/BinaryData.cpp")

    # '|' keeps the list one argument on the generated command line.
    string(REPLACE ";" "|" files "${arg_SOURCES}")

    add_custom_command(
        OUTPUT "${out_header}" "${out_source}"
        COMMAND "${CMAKE_COMMAND}"
            "-DVELMORA_BINARY_DATA_OUT=${out_dir}"
            "-DVELMORA_BINARY_DATA_FILES=${files}"
            -P "${velmora_binary_data_script}"
        DEPENDS ${arg_SOURCES} "${velmora_binary_data_script}"
        COMMENT "Embedding resources into BinaryData"
        VERBATIM)

    target_sources(${arg_TARGET} PRIVATE "${out_source}" "${out_header}")
    set(${arg_HEADER_DIR} "${out_dir}" PARENT_SCOPE)
endfunction()

# Script mode: write the header and the source.
if(CMAKE_SCRIPT_MODE_FILE AND VELMORA_BINARY_DATA_OUT)
    file(MAKE_DIRECTORY "${VELMORA_BINARY_DATA_OUT}")
    set(header "// Generated from the files in resources/; do not edit.\n#pragma once\n\nnamespace BinaryData\n{\n")
    set(source "// Generated from the files in resources/; do not edit.\n#include \"BinaryData.h\"\n\nnamespace BinaryData\n{\n")

    string(REPLACE "|" ";" files "${VELMORA_BINARY_DATA_FILES}")

    foreach(file IN LISTS files)
        get_filename_component(name "${file}" NAME)
        string(MAKE_C_IDENTIFIER "${name}" name)
        file(SIZE "${file}" size)
        file(READ "${file}" hex HEX)
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
        # Text resources stay usable as C strings: one terminating zero that the size leaves out.
        string(APPEND header "    extern const char* ${name};\n    const int ${name}Size = ${size};\n")
        string(APPEND source "    static const char ${name}_bytes[] = { ${bytes} '\\0' };\n    const char* ${name} = ${name}_bytes;\n")
    endforeach()

    string(APPEND header "}\n")
    string(APPEND source "}\n")
    file(WRITE "${VELMORA_BINARY_DATA_OUT}/BinaryData.h" "${header}")
    file(WRITE "${VELMORA_BINARY_DATA_OUT}/BinaryData.cpp" "${source}")
endif()
