# hetian_module(<target> [EXCLUDE <files>...])
# A static library made of the portable sources of the current folder plus
# those of its platform subfolder (win32/ or posix/). Files are picked up by
# name so that adding a source file needs no CMake edit.
#
# The library links exactly the libraries of the layers that the folder's row
# of src/layers.txt may use (cmake/HetianLayers.cmake), so no CMakeLists.txt
# names them: a link upwards would take an edit of the table, which the layer
# check and the docs see. A layer it may use but does not use yet costs
# nothing, since a static library adds to a program only what it refers to.
include(${CMAKE_CURRENT_LIST_DIR}/HetianLayers.cmake)

function(hetian_module target)
    cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "hetian_module(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}; "
                            "the libraries it links come from src/layers.txt")
    endif()
    hetian_layer_of(folder ${CMAKE_CURRENT_SOURCE_DIR})
    if(folder STREQUAL "")
        message(FATAL_ERROR "hetian_module(${target}): ${CMAKE_CURRENT_SOURCE_DIR} has no row in "
                            "src/layers.txt")
    endif()
    get_property(row_target GLOBAL PROPERTY HETIAN_LAYER_TARGET_${folder})
    get_property(row_kind GLOBAL PROPERTY HETIAN_LAYER_KIND_${folder})
    if(NOT target STREQUAL row_target OR NOT row_kind STREQUAL "library")
        message(FATAL_ERROR "hetian_module(${target}): the row of ${folder} in src/layers.txt "
                            "names the ${row_kind} ${row_target}")
    endif()
    hetian_layer_libraries(deps ${folder})

    file(GLOB portable CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB platform CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${HETIAN_PLATFORM}/*.cpp)
    set(sources ${portable} ${platform})
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
    endforeach()
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} PUBLIC ${deps})
    else()
        # A module that holds only headers so far.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE ${deps})
    endif()
endfunction()
