# Reads the layer table, src/layers.txt, into global properties, so that the
# libraries link what the table allows and nothing a CMakeLists.txt says:
#   HETIAN_LAYERS                  the folders, lowest first
#   HETIAN_LAYER_TARGET_<folder>   the folder's target
#   HETIAN_LAYER_KIND_<folder>     library, dll or files
#   HETIAN_LAYER_USES_<folder>     the folders it may use
# hetian_layer_of(<var> <dir>) and hetian_layer_libraries(<var> <folder>)
# answer from them.
set(HETIAN_LAYER_TABLE ${CMAKE_CURRENT_LIST_DIR}/../src/layers.txt)
get_filename_component(HETIAN_LAYER_TABLE ${HETIAN_LAYER_TABLE} ABSOLUTE)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                                           ${HETIAN_LAYER_TABLE})

function(hetian_read_layer_table)
    file(READ ${HETIAN_LAYER_TABLE} table)
    # Only the first four fields matter here; the text of the last one must
    # not be read as list syntax.
    string(REGEX REPLACE "[][;]" " " table "${table}")
    string(REPLACE "\n" ";" lines "${table}")
    set(folders)
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*(#|$)")
            continue()
        endif()
        if(NOT line MATCHES "^([^|]*)\\|([^|]*)\\|([^|]*)\\|([^|]*)\\|")
            message(FATAL_ERROR "${HETIAN_LAYER_TABLE}: not a row of five fields: ${line}")
        endif()
        set(fields "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" "${CMAKE_MATCH_3}" "${CMAKE_MATCH_4}")
        set(trimmed)
        foreach(field IN LISTS fields)
            string(STRIP "${field}" field)
            list(APPEND trimmed "${field}")
        endforeach()
        list(GET trimmed 0 folder)
        list(GET trimmed 1 target)
        list(GET trimmed 2 kind)
        list(GET trimmed 3 uses)
        if(NOT kind MATCHES "^(library|dll|files)$")
            message(FATAL_ERROR "${HETIAN_LAYER_TABLE}: ${folder}: unknown kind '${kind}'")
        endif()
        string(REPLACE "," ";" uses "${uses}")
        set(used)
        foreach(use IN LISTS uses)
            string(STRIP "${use}" use)
            if(NOT use STREQUAL "-" AND NOT use STREQUAL "")
                if(NOT use IN_LIST folders)
                    message(FATAL_ERROR
                            "${HETIAN_LAYER_TABLE}: ${folder} may use '${use}', no row above it")
                endif()
                list(APPEND used ${use})
            endif()
        endforeach()
        list(APPEND folders ${folder})
        set_property(GLOBAL PROPERTY HETIAN_LAYER_TARGET_${folder} ${target})
        set_property(GLOBAL PROPERTY HETIAN_LAYER_KIND_${folder} ${kind})
        set_property(GLOBAL PROPERTY HETIAN_LAYER_USES_${folder} "${used}")
    endforeach()
    set_property(GLOBAL PROPERTY HETIAN_LAYERS "${folders}")
endfunction()
hetian_read_layer_table()

# hetian_layer_of(<var> <dir>): the folder of the row that <dir> (a folder
# below src/) belongs to, the longest that holds it; empty if none.
function(hetian_layer_of var dir)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/src ${dir})
    get_property(folders GLOBAL PROPERTY HETIAN_LAYERS)
    set(best "")
    foreach(folder IN LISTS folders)
        string(LENGTH "${folder}" length)
        string(LENGTH "${best}" best_length)
        if((relative STREQUAL folder OR relative MATCHES "^${folder}/") AND length GREATER best_length)
            set(best ${folder})
        endif()
    endforeach()
    set(${var} "${best}" PARENT_SCOPE)
endfunction()

# hetian_layer_libraries(<var> <folder>): the targets of the layers that the
# row of <folder> may use and that are libraries: what it links.
function(hetian_layer_libraries var folder)
    get_property(uses GLOBAL PROPERTY HETIAN_LAYER_USES_${folder})
    set(libraries)
    foreach(use IN LISTS uses)
        get_property(kind GLOBAL PROPERTY HETIAN_LAYER_KIND_${use})
        if(kind STREQUAL "library")
            get_property(target GLOBAL PROPERTY HETIAN_LAYER_TARGET_${use})
            list(APPEND libraries ${target})
        endif()
    endforeach()
    set(${var} "${libraries}" PARENT_SCOPE)
endfunction()
