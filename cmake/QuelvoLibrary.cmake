# quelvo_add_library(<name> [DEPS <targets...>])
# One static library per src/ folder, made of every .cpp/.h/.ui of that folder, so adding
# a class never needs a CMake edit.
function(quelvo_add_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    if(NOT sources)
        # A folder whose classes are still to come.
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${sources})
    # Headers are included by folder ("data/RecordSet.h") from the src/ root, so a header
    # of the wrong layer stands out. A library outside src/ (tools) also exposes its own folder.
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/src/" src_pos)
    if(NOT src_pos EQUAL 0)
        target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()
