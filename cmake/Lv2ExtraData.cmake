# Adds a data file of the project's own to a built LV2 bundle: copies it in and
# lists it in manifest.ttl (which JUCE's helper rewrites at every link, so the
# entry is added when missing).
#   cmake -DBUNDLE=<dir> -DDATA_FILE=<ttl> -DPLUGIN_URI=<uri> -P Lv2ExtraData.cmake
get_filename_component(name "${DATA_FILE}" NAME)
file(COPY "${DATA_FILE}" DESTINATION "${BUNDLE}")

set(manifest "${BUNDLE}/manifest.ttl")
file(READ "${manifest}" content)
string(FIND "${content}" "<${name}>" found)
if(found EQUAL -1)
    file(APPEND "${manifest}" "\n<${PLUGIN_URI}>\n\trdfs:seeAlso <${name}> .\n")
endif()
