# Windows-only settings, used by the MinGW-w64 cross-build (cmake/mingw-w64-x86_64.cmake).
# Include once, after find_package(JUCE) and before the targets and tests are declared.

if(NOT MINGW)
    message(FATAL_ERROR "Windows builds are made with the MinGW-w64 toolchain: cmake/mingw-w64-x86_64.cmake")
endif()
enable_language(RC)

# MinGW-w64's GCC 12 loses track of registers a local callee clobbers (a variable shift's count in
# rcx) when it reuses them across calls under the Windows calling convention; the inter-procedural
# register allocation that does so stays off.
add_compile_options(-fno-ipa-ra)
# The tests hold display models of the rooms (over 1 MB each) on their stacks; Windows gives a
# program 1 MB unless its executable asks for more. The plug-in's own code keeps them on the heap.
set(CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS} -Wl,--stack,33554432")

# Debian's JUCE decodes images with the system's zlib, libpng and libjpeg; on Windows these are
# the static libraries from scripts/setup-windows.sh, so the module imports only system DLLs.
find_path(KINETARA_WIN_PNG_INCLUDE png.h)
find_path(KINETARA_WIN_JPEG_INCLUDE jpeglib.h)
find_library(KINETARA_WIN_PNG_LIB NAMES libpng16.a)
find_library(KINETARA_WIN_JPEG_LIB NAMES libjpeg.a)
find_library(KINETARA_WIN_ZLIB_LIB NAMES libz.a)
foreach(var KINETARA_WIN_PNG_INCLUDE KINETARA_WIN_JPEG_INCLUDE KINETARA_WIN_PNG_LIB KINETARA_WIN_JPEG_LIB KINETARA_WIN_ZLIB_LIB)
    if(NOT ${var})
        message(FATAL_ERROR "${var} not found: run scripts/setup-windows.sh")
    endif()
endforeach()

target_include_directories(juce_graphics INTERFACE "${KINETARA_WIN_PNG_INCLUDE}" "${KINETARA_WIN_JPEG_INCLUDE}")
target_link_libraries(juce_graphics INTERFACE
    "${KINETARA_WIN_PNG_LIB}" "${KINETARA_WIN_JPEG_LIB}" "${KINETARA_WIN_ZLIB_LIB}")
# JUCE 7.0.5 has no DirectWrite under MinGW; text goes through GDI.
target_compile_definitions(juce_graphics INTERFACE JUCE_USE_DIRECTWRITE=0)
# Debian's JUCE has no bundled FLAC/Vorbis and Debian no MinGW builds of them; WAV needs neither.
target_compile_definitions(juce_audio_formats INTERFACE JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0)

# GoogleTest from Debian's sources (libgtest-dev), built for Windows; its targets carry the
# GTest:: names that find_package(GTest) gives on Linux.
if(NOT TARGET GTest::gtest_main)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endif()
# Test lists are read when ctest runs (under Wine and Xvfb), not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# Version resource of the module: what a Windows host and Explorer show.
function(kinetara_windows_version_resource plugin_target)
    foreach(prop COMPANY_NAME PRODUCT_NAME VERSION COMPANY_COPYRIGHT)
        get_target_property(value ${plugin_target} JUCE_${prop})
        if(NOT value)
            set(value "")
        endif()
        set(KINETARA_RC_${prop} "${value}")
    endforeach()
    string(REGEX MATCHALL "[0-9]+" parts "${KINETARA_RC_VERSION}.0.0.0")
    list(SUBLIST parts 0 4 parts)
    list(JOIN parts "," KINETARA_RC_VERSION_COMMAS)
    set(rc_file "${CMAKE_CURRENT_BINARY_DIR}/${plugin_target}_version.rc")
    configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows/version.rc.in" "${rc_file}" @ONLY)
    target_sources(${plugin_target}_VST3 PRIVATE "${rc_file}")
endfunction()

# The plug-in target is declared after this file is read: finish it at the end of the directory.
function(_kinetara_windows_finish)
    if(NOT TARGET Kinetara_VST3)
        return()
    endif()
    kinetara_windows_version_resource(Kinetara)

    if(KINETARA_TESTS)
        add_executable(kinetara_windows_tests ${CMAKE_SOURCE_DIR}/tests/e2e/windows/VersionResourceTest.cpp)
        target_compile_definitions(kinetara_windows_tests PRIVATE
            "KINETARA_VST3_MODULE=\"$<TARGET_FILE:Kinetara_VST3>\"")
        target_link_libraries(kinetara_windows_tests PRIVATE GTest::gtest_main version)
        add_dependencies(kinetara_windows_tests Kinetara_VST3)
        gtest_discover_tests(kinetara_windows_tests DISCOVERY_MODE PRE_TEST PROPERTIES LABELS e2e)
    endif()
endfunction()
cmake_language(DEFER CALL _kinetara_windows_finish)
