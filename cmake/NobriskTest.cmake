# nobrisk_add_test(<name> [ROOM <folder>] LIBS <targets...>): builds <name>.cpp, next to the
# calling CMakeLists or in its folder <folder>, into a QtTest program and registers it with CTest,
# headless, with a data folder of its own in the build folder: whatever a test deletes goes to a
# trash there, never the user's (the window fixture gives each test a fresh one inside that).
function(nobrisk_add_test name)
    cmake_parse_arguments(ARG "" "ROOM" "LIBS" ${ARGN})
    if(ARG_ROOM)
        add_executable(${name} ${ARG_ROOM}/${name}.cpp)
    else()
        add_executable(${name} ${name}.cpp)
    endif()
    target_link_libraries(${name} PRIVATE nobrisk_options nobrisk_testutil Qt6::Test ${ARG_LIBS})
    # A window test reuses the window headers' precompiled set, any other test the core one.
    if(NOBRISK_PCH)
        if(nobrisk_gui IN_LIST ARG_LIBS)
            target_precompile_headers(${name} REUSE_FROM nobrisk_testpch_gui)
        else()
            target_precompile_headers(${name} REUSE_FROM nobrisk_testpch_core)
        endif()
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}-data;QT_QPA_PLATFORM=offscreen;QT_ASSUME_STDERR_HAS_CONSOLE=1;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
        TIMEOUT 120)
endfunction()

# nobrisk_test_pch(<core|gui>): precompiles the headers of the tests in the calling folder once,
# for every test program of that folder. A program reuses them only when it is compiled with the
# same flags (QtTest defines the folder's paths), so the owner sits in the same folder and links
# what the tests link.
function(nobrisk_test_pch kind)
    if(NOT NOBRISK_PCH)
        return()
    endif()
    add_library(nobrisk_testpch_${kind} OBJECT ${PROJECT_SOURCE_DIR}/tests/pch.cpp)
    target_link_libraries(nobrisk_testpch_${kind} PRIVATE nobrisk_options nobrisk_testutil Qt6::Test nobrisk_${kind})
    target_precompile_headers(nobrisk_testpch_${kind} PRIVATE ${nobrisk_pch_${kind}} <QTemporaryDir> <QTest>)
endfunction()
