# The version resource of both binaries, and what makes a release build folder (PLOMAK_RELEASE):
# binaries that depend on neither the folders they were built in nor the time, and the zip; and
# the binaries of every build stripped after the link, their debug information kept beside them.

if(WIN32)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/version_info.rc.in ${CMAKE_BINARY_DIR}/generated/version_info.rc @ONLY)
    set(PLOMAK_VERSION_INFO_RC ${CMAKE_BINARY_DIR}/generated/version_info.rc)
endif()

if(PLOMAK_RELEASE)
    if(NOT WIN32)
        message(FATAL_ERROR "PLOMAK_RELEASE needs the Windows toolchain (cmake/mingw-i686.cmake)")
    endif()
    if(NOT CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
        message(FATAL_ERROR "a release is built as RelWithDebInfo (-O2 -g), not ${CMAKE_BUILD_TYPE}")
    endif()
    # Debug information and __FILE__ name the sources from /plomak and generated files from
    # /plomak-build (gdb: set substitute-path /plomak <checkout>). GCC takes the last matching map,
    # so the build folder, often inside the source folder, comes second.
    add_compile_options(
        "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=/plomak>"
        "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}=/plomak-build>")
    # ld writes the link time into the PE header unless told not to (TimeDateStamp 0).
    add_link_options(-Wl,--no-insert-timestamp)
    set(PLOMAK_RELEASE_DIR "${CMAKE_BINARY_DIR}/.." CACHE PATH "Folder the release zip and SHA256SUMS go to")
    configure_file(${CMAKE_SOURCE_DIR}/docs/windows-readme.txt.in ${CMAKE_BINARY_DIR}/generated/README.txt @ONLY)
endif()

# plomak_shipped_binary(target): the linked file is stripped in place and its debug information
# goes to <file>.debug beside it, named in the file's .gnu_debuglink section (gdb finds it there
# and checks its CRC). In every build, not only a release's: what the tests and the benchmarks run
# is then the file as shipped, which Wine maps without the debug sections (some 12 MB, read whole
# into memory at every start, since the sections are not aligned to pages in the file).
function(plomak_shipped_binary target)
    set(file $<TARGET_FILE_NAME:${target}>)
    # objcopy and strip write the current time into the PE header of every file they write,
    # unless SOURCE_DATE_EPOCH names one: 0, as a release's link leaves it.
    set(at ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${at} ${CMAKE_OBJCOPY} --only-keep-debug ${file} ${file}.debug
        COMMAND ${at} ${CMAKE_STRIP} --strip-all ${file}
        COMMAND ${at} ${CMAKE_OBJCOPY} --add-gnu-debuglink=${file}.debug ${file}
        WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
        VERBATIM)
endfunction()

# The release_zip target: the zip of both binaries and the Windows README, and SHA256SUMS beside it.
function(plomak_release_zip)
    if(PLOMAK_RELEASE)
        add_custom_target(release_zip
            COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/release_zip.py
                    --source ${CMAKE_SOURCE_DIR}
                    --zip ${PLOMAK_RELEASE_DIR}/plomak-${PROJECT_VERSION}-win32.zip
                    $<TARGET_FILE:plomak> $<TARGET_FILE:aes256>
                    ${CMAKE_BINARY_DIR}/generated/README.txt
            VERBATIM)
        add_dependencies(release_zip plomak aes256)
    endif()
endfunction()
