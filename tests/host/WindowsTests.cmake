# The Windows build's own checks, beside the VST3 in the Windows test host
# above: each binary's import table, the renderer's output against the Linux
# renderer's, and the standalone app starting and quitting under Wine.

# Each binary needs nothing beside Windows' own DLLs.
find_program(KAVREL_MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME WindowsBinariesImportOnlySystemDlls
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/import-tables.sh ${KAVREL_MINGW_OBJDUMP}
            "$<GENEX_EVAL:$<TARGET_PROPERTY:KavrelTMX40_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>/Contents/x86_64-win/KavrelTMX40.vst3"
            "$<GENEX_EVAL:$<TARGET_PROPERTY:KavrelTMX40_Standalone,JUCE_PLUGIN_ARTEFACT_FILE>>"
            "$<TARGET_FILE:kavrel-render>")

# The standalone app under Wine in a private display: its window shows the
# panel, and it quits cleanly when Windows asks it to close.
add_test(NAME WindowsStandaloneStartsAndQuits
    COMMAND ${PROJECT_SOURCE_DIR}/tools/with-display.sh
            sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/standalone.sh "${KAVREL_WINE_PREFIX}"
            "$<GENEX_EVAL:$<TARGET_PROPERTY:KavrelTMX40_Standalone,JUCE_PLUGIN_ARTEFACT_FILE>>"
            "${CMAKE_CURRENT_BINARY_DIR}/standalone.png")
set_tests_properties(WindowsStandaloneStartsAndQuits PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)

# The Windows renderer against the Linux one, for the same settings and seed:
# the Linux build's renderer and VST3 make the reference (KAVREL_LINUX_BUILD,
# which the test command passes; without it the comparison is left out).
set(KAVREL_LINUX_BUILD "" CACHE PATH "A Linux build folder of this project, whose renders the Windows renders must agree with")

if(NOT KAVREL_LINUX_BUILD)
    message(STATUS "No Linux build given (KAVREL_LINUX_BUILD): the Windows renders are not compared with the Linux ones")
    return()
endif()

set(linux_renders "${CMAKE_CURRENT_BINARY_DIR}/linux-renders")
add_test(NAME LinuxReferenceRenders
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/linux-renders.sh "${KAVREL_LINUX_BUILD}" "${linux_renders}"
            "${PROJECT_SOURCE_DIR}/resources/presets/Factory")
set_tests_properties(LinuxReferenceRenders PROPERTIES FIXTURES_SETUP LinuxRenders TIMEOUT 300)

add_executable(KavrelRenderAgreementTests
    ../common/JuceTestMain.cpp
    RenderAgreementTest.cpp)
target_link_libraries(KavrelRenderAgreementTests PRIVATE kavrel_plugin_host kavrel_built_bundles GTest::gtest)
add_dependencies(KavrelRenderAgreementTests KavrelTMX40_VST3 kavrel-render)
target_compile_definitions(KavrelRenderAgreementTests PRIVATE
    KAVREL_RENDER_COMMAND="$<TARGET_FILE:kavrel-render>"
    KAVREL_FACTORY_PRESETS="${PROJECT_SOURCE_DIR}/resources/presets/Factory"
    KAVREL_LINUX_RENDERS="${linux_renders}"
    KAVREL_RENDER_CASES="${CMAKE_CURRENT_SOURCE_DIR}/windows/render-cases.txt")

gtest_discover_tests(KavrelRenderAgreementTests
    DISCOVERY_TIMEOUT 120
    PROPERTIES FIXTURES_REQUIRED LinuxRenders)
