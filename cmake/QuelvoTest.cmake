# quelvo_add_test(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
# One executable per test class, run by ctest with the offscreen platform and the
# test home/database environment prepared by tests/support.
function(quelvo_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE quelvo_test_support Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUELVO_TEST_TEMPLATE=${CMAKE_BINARY_DIR}/test-template/TEMPLATE.FDB;LC_ALL=C.UTF-8"
        FIXTURES_REQUIRED quelvo_template
        TIMEOUT 600)
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()
