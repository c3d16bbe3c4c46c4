# plomak_on_display(TEST...): tests that need a display to themselves (real input, the foreground
# window, windows shown): ctest gives each one of the display lanes (the resource "display" of the
# build folder's display-lanes.json) for its run, and wine-env.sh runs it in that lane's test prefix,
# on that lane's virtual display and wineserver. As many run at once as there are lanes, never two
# on one lane. The lanes other than the run's own come up with the display_lanes fixture.
function(plomak_on_display)
    foreach(test IN LISTS ARGN)
        set_property(TEST ${test} PROPERTY RESOURCE_GROUPS "display:1")
        set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED display_lanes)
    endforeach()
endfunction()

# plomak_test(NAME [UTF8] [DISPLAY] SOURCES src... [LIBS lib...] [LABELS label...] [RESOURCE_LOCK lock...]
#             [TIMEOUT seconds])
# One GoogleTest executable, one ctest entry named <flavour>.<NAME>; cross-built ones run under Wine.
# UTF8: the program runs with UTF-8 as its ANSI code page, as plomak.exe does. DISPLAY: it runs on a
# display lane (plomak_on_display).
function(plomak_test name)
    cmake_parse_arguments(arg "UTF8;DISPLAY" "TIMEOUT" "SOURCES;LIBS;LABELS;RESOURCE_LOCK;ARGS" ${ARGN})
    add_executable(${name} ${arg_SOURCES})
    if(arg_UTF8)
        plomak_utf8_code_page(${name})
        target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/base/utf8_code_page.cpp)
    endif()
    target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gtest_main)
    set(testName ${PLOMAK_FLAVOUR}.${name})
    add_test(NAME ${testName} COMMAND ${name} ${arg_ARGS})
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    set_tests_properties(${testName} PROPERTIES TIMEOUT ${arg_TIMEOUT} LABELS "${PLOMAK_FLAVOUR};${arg_LABELS}")
    if(arg_RESOURCE_LOCK)
        set_tests_properties(${testName} PROPERTIES RESOURCE_LOCK "${arg_RESOURCE_LOCK}")
    endif()
    if(arg_DISPLAY)
        plomak_on_display(${testName})
    endif()
endfunction()

# Gives a Windows program the manifest that makes UTF-8 its ANSI code page.
function(plomak_utf8_code_page target)
    if(WIN32)
        set(rc ${CMAKE_SOURCE_DIR}/tests/base/utf8_code_page.rc)
        target_sources(${target} PRIVATE ${rc})
        set_source_files_properties(${rc} PROPERTIES
            OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/tests/base/utf8_code_page.manifest)
        target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/base)
    endif()
endfunction()

# plomak_fuzz(NAME SOURCE source LIBS lib... CORPUS folder): a libFuzzer target (clang) and a short
# bounded run of it over the committed seeds; new inputs go to the build folder, not the seeds.
function(plomak_fuzz name)
    cmake_parse_arguments(arg "" "SOURCE;CORPUS" "LIBS" ${ARGN})
    add_executable(${name} ${arg_SOURCE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${arg_LIBS})
    set(findings ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
    file(MAKE_DIRECTORY ${findings})
    add_test(NAME ${PLOMAK_FLAVOUR}.${name}
             COMMAND ${name} -runs=200000 -max_total_time=30 -max_len=512 ${findings} ${arg_CORPUS})
    set_tests_properties(${PLOMAK_FLAVOUR}.${name} PROPERTIES TIMEOUT 120 LABELS "${PLOMAK_FLAVOUR};fuzz")
endfunction()

# plomak_scaled_runs(NAME DPI...): the test NAME (made by plomak_test) run again in the test prefix
# of each DPI, as <flavour>.NAME_dpiN, on that prefix's own display, one test at a time there (the
# lock display-dpiN); the prefixes come up once for the run (the scaled_prefixes fixture of
# tests/CMakeLists.txt).
function(plomak_scaled_runs name)
    foreach(dpi IN LISTS ARGN)
        set(testName ${PLOMAK_FLAVOUR}.${name}_dpi${dpi})
        add_test(NAME ${testName} COMMAND ${name})
        set_tests_properties(${testName} PROPERTIES TIMEOUT 300 LABELS "${PLOMAK_FLAVOUR};scaled"
                             ENVIRONMENT "PLOMAK_PREFIX_KIND=dpi${dpi}" RESOURCE_LOCK display-dpi${dpi}
                             FIXTURES_REQUIRED scaled_prefixes)
    endforeach()
endfunction()
