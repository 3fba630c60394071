# The Wine tier: the cross-built GoogleTest programs run under Wine, one ctest
# test per test case, once under each of two locales:
#   <target>.cp1252.<Suite>.<Case>   LC_ALL=C.UTF-8      (ANSI code page 1252)
#   <target>.cp936.<Suite>.<Case>    LC_ALL=zh_CN.UTF-8  (ANSI code page 936)
# The program converts GBK itself and must be right under both.
#
# Every test runs through build/win32/wine/wine-run (tests/wine/wine-run.sh),
# the targets' CROSSCOMPILING_EMULATOR, in this tree's own prefix for its
# locale (build/win32/wineprefix-C, -zh_CN; each made once from prefix.reg).
# The fixture "wine" (fixture.sh) gives the run its own Xvfb and persistent
# wineservers, and stops exactly those at the end. The test list is read at
# build time with --gtest_list_tests, which needs no display.
#
# By hand: ctest --test-dir build/win32 -L cp936 -j8, or
#   build/win32/wine/wine-run build/win32/tests/unit_tests.exe --gtest_filter=...

set(HETIAN_WINE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(HETIAN_WINE_ROOT ${CMAKE_BINARY_DIR})
set(HETIAN_WINE_RUN ${HETIAN_WINE_ROOT}/wine/wine-run)

# A wrapper that knows its tree, so the emulator is one plain program.
file(CONFIGURE OUTPUT ${HETIAN_WINE_RUN} @ONLY CONTENT [[#!/bin/sh
# Runs a Windows program in the Wine prefix of this build tree.
HETIAN_WINE_ROOT='@HETIAN_WINE_ROOT@'
export HETIAN_WINE_ROOT
exec '@HETIAN_WINE_DIR@/wine-run.sh' "$@"
]])
file(CHMOD ${HETIAN_WINE_RUN} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

add_test(NAME wine.setup COMMAND ${HETIAN_WINE_DIR}/fixture.sh setup)
add_test(NAME wine.cleanup COMMAND ${HETIAN_WINE_DIR}/fixture.sh cleanup)
set_tests_properties(wine.setup PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine.cleanup PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 120)
set_tests_properties(wine.setup wine.cleanup PROPERTIES
                     ENVIRONMENT HETIAN_WINE_ROOT=${HETIAN_WINE_ROOT} LABELS wine)

# hetian_wine_discover(<target> [SERIAL]): the target's test cases as ctest
# tests, under both locales, inside the fixture; SERIAL: each runs alone.
function(hetian_wine_discover target)
    cmake_parse_arguments(ARG "SERIAL" "" "" ${ARGN})
    set(serial FALSE)
    if(ARG_SERIAL)
        set(serial TRUE)
    endif()
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${HETIAN_WINE_RUN})
    foreach(pair IN ITEMS "cp1252=C.UTF-8" "cp936=zh_CN.UTF-8")
        string(REPLACE "=" ";" pair ${pair})
        list(GET pair 0 codepage)
        list(GET pair 1 locale)
        gtest_discover_tests(${target}
            TEST_PREFIX ${target}.${codepage}.
            DISCOVERY_MODE POST_BUILD
            # The first discovery of a fresh tree also creates the prefix.
            DISCOVERY_TIMEOUT 300
            PROPERTIES
                FIXTURES_REQUIRED wine
                ENVIRONMENT HETIAN_WINE_LOCALE=${locale}
                LABELS ${codepage}
                RUN_SERIAL ${serial}
                TIMEOUT 120)
    endforeach()
endfunction()

# hetian_wine_dpi_tests(<target> <filter>): the target's tests that match the
# filter once more in prefixes whose screens have 120, 144 and 192 DPI
# (LogPixels), under code page 936: <target>.dpi<N>.
function(hetian_wine_dpi_tests target filter)
    foreach(dpi 120 144 192)
        add_test(NAME ${target}.dpi${dpi}
                 COMMAND ${HETIAN_WINE_RUN} $<TARGET_FILE:${target}> --gtest_filter=${filter})
        set_tests_properties(${target}.dpi${dpi} PROPERTIES
            FIXTURES_REQUIRED wine
            ENVIRONMENT "HETIAN_WINE_ROOT=${HETIAN_WINE_ROOT};HETIAN_WINE_LOCALE=zh_CN.UTF-8;HETIAN_WINE_DPI=${dpi}"
            LABELS "dpi;cp936"
            TIMEOUT 300)
    endforeach()
endfunction()
