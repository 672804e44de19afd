# quelvo_add_test(<name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
# One executable per test class, run by ctest with the offscreen platform and the
# template database that tests/support copies for each test.
function(quelvo_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE quelvo_test_support Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUELVO_TEST_TEMPLATE=${CMAKE_BINARY_DIR}/test-template/TEMPLATE.FDB;QUELVO_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/test-artifacts"
        FIXTURES_REQUIRED quelvo_template
        TIMEOUT 900)
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()

# quelvo_add_tests_in_dir(LIBS <targets...>)
# Every *Test.cpp of the current folder becomes one test executable; files named
# *ServerTest.cpp are labelled "server" (they use the loopback Firebird server).
function(quelvo_add_tests_in_dir)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    foreach(test_file ${tests})
        get_filename_component(test_name ${test_file} NAME_WE)
        set(labels "")
        if(test_name MATCHES "ServerTest$")
            set(labels server)
        endif()
        quelvo_add_test(${test_name} SOURCES ${test_file} LIBS ${ARG_LIBS} LABELS ${labels})
    endforeach()
endfunction()
