include(GoogleTest)

# Tests never touch the real user's folders: every test process gets a HOME of
# its own inside the build tree (tests that write settings or presets point
# HOME at a fresh temporary folder on top of that).
set(KAVREL_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")
file(MAKE_DIRECTORY "${KAVREL_TEST_HOME}")

# Tests never reach beyond 127.0.0.1: the plug-ins they create and load read
# this settings file, which switches the news download off. On Windows the
# product's folders are under the common documents folder, which no variable
# moves: there the file goes into the Wine prefix the tests run in.
if(WIN32)
    set(KAVREL_TEST_DOCUMENTS "${KAVREL_WINE_PREFIX}/drive_c/users/Public/Documents")
else()
    set(KAVREL_TEST_DOCUMENTS "${KAVREL_TEST_HOME}/Documents")
endif()

file(WRITE "${KAVREL_TEST_DOCUMENTS}/Ostrel/Settings/Kavrel TMX40.qvs"
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
    "<OSTPLG_1800680496_Plugin_Settings pluginName=\"Kavrel TMX40\" settingsVersion=\"3\" newsfeedDisabled=\"1\"/>\n")

# A GoogleTest executable that links the plug-in's shared code.
function(kavrel_add_plugin_tests name)
    add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/common/JuceTestMain.cpp ${ARGN})
    target_link_libraries(${name} PRIVATE kavrel_plugin_code GTest::gtest)

    # On Windows the tests share the prefix's product folders, which a test's
    # temporary home takes over for its life (tests/common/TemporaryHome.h):
    # one test at a time.
    if(WIN32)
        set(serial TRUE)
    else()
        set(serial FALSE)
    endif()

    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "HOME=${KAVREL_TEST_HOME}" RUN_SERIAL ${serial})
endfunction()

# A GoogleTest executable whose tests open real windows and menus: every test
# process runs inside a private Xvfb display (tools/with-display.sh), so the
# tests need no desktop and fail, never skip, when no display can be made.
# The first argument after the name is what the tests link: the plug-in's
# code, or the plug-in host.
function(kavrel_add_display_tests name tested)
    add_executable(${name} ${PROJECT_SOURCE_DIR}/tests/common/DisplayTestMain.cpp ${ARGN})
    target_link_libraries(${name} PRIVATE ${tested} GTest::gtest X11)
    set_target_properties(${name} PROPERTIES
        CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/with-display.sh)
    # One window test at a time: they drive real pointers and timers, which a
    # second test's windows on a loaded machine would only slow down. (A
    # hosted editor that ended its test process now and then was traced to the
    # host closing editors before the window system's last messages for them
    # had run; the host tests now close as a careful host does.)
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "HOME=${KAVREL_TEST_HOME}" RUN_SERIAL TRUE)
endfunction()

# Tests that cannot run in the sanitizer build stay listed there, as skipped
# with the reason (no apostrophes: it is echoed through sh); the Release build
# runs them.
function(kavrel_skip_under_sanitizers reason)
    foreach(name IN LISTS ARGN)
        add_test(NAME ${name}
            COMMAND sh -c "echo '${name} is skipped: ${reason}. The Release build runs it.'; exit 77")
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    endforeach()

    list(JOIN ARGN ", " names)
    message(STATUS "The sanitizer build skips ${names}: ${reason}")
endfunction()
