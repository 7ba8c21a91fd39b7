# Reads the build's compile database and fails unless every source file of the
# framework's modules is compiled exactly once: one copy of each module per
# binary, built with one set of module options.
#   cmake -DCOMPILE_DATABASE=... -DMODULES_DIR=... -P FrameworkModulesCompileOnce.cmake
# The plug-in client's format wrappers are the exception the framework makes
# by design: every format's target compiles the wrapper sources, and only its
# own format's wrapper has content there.
cmake_minimum_required(VERSION 3.22)

file(READ "${COMPILE_DATABASE}" database)
string(JSON count LENGTH "${database}")
math(EXPR last "${count} - 1")

set(compiled)
foreach(index RANGE ${last})
    string(JSON file GET "${database}" ${index} file)

    if(file MATCHES "^${MODULES_DIR}/juce_[a-z0-9_]+/[^/]+$"
       AND NOT file MATCHES "/juce_audio_plugin_client_(AAX|ARA|AU|AUv3|LV2|Standalone|Unity|VST2|VST3)\\.(cpp|mm)$")
        list(APPEND compiled "${file}")
    endif()
endforeach()

set(unique ${compiled})
list(REMOVE_DUPLICATES unique)
set(failed FALSE)

foreach(file IN LISTS unique)
    set(times 0)

    foreach(other IN LISTS compiled)
        if(other STREQUAL file)
            math(EXPR times "${times} + 1")
        endif()
    endforeach()

    if(NOT times EQUAL 1)
        message(SEND_ERROR "${file} is compiled ${times} times")
        set(failed TRUE)
    endif()
endforeach()

# A database without the framework's core would pass the check vacuously.
if(NOT "${MODULES_DIR}/juce_core/juce_core.cpp" IN_LIST unique)
    message(FATAL_ERROR "the compile database holds no framework module")
endif()

list(LENGTH unique modules)
if(NOT failed)
    message(STATUS "${modules} framework module sources, each compiled once")
endif()
