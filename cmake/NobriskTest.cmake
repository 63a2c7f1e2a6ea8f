# nobrisk_add_test(<name> LIBS <targets...>): builds <name>.cpp next to the calling
# CMakeLists into a QtTest program and registers it with CTest, headless.
function(nobrisk_add_test name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE nobrisk_options nobrisk_testutil Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ASSUME_STDERR_HAS_CONSOLE=1;ASAN_OPTIONS=detect_leaks=0"
        TIMEOUT 120)
endfunction()
