# Cross-builds the Windows x64 module on Debian with MinGW-w64 (posix threads).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
# scripts/setup-windows.sh installs the compilers and the static libpng/libjpeg used here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(_kinetara_host x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_kinetara_host}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_kinetara_host}-g++-posix)
set(CMAKE_RC_COMPILER ${_kinetara_host}-windres)

# Static libpng and libjpeg-turbo built by scripts/setup-windows.sh.
if(NOT KINETARA_WIN_DEPS)
    if(DEFINED ENV{KINETARA_WIN_DEPS})
        set(KINETARA_WIN_DEPS "$ENV{KINETARA_WIN_DEPS}")
    else()
        set(KINETARA_WIN_DEPS "$ENV{HOME}/.cache/kinetara/mingw-w64-x86_64")
    endif()
endif()
set(KINETARA_WIN_DEPS "${KINETARA_WIN_DEPS}" CACHE PATH "Prefix of the static MinGW libpng and libjpeg")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KINETARA_WIN_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${_kinetara_host} "${KINETARA_WIN_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# JUCE's CMake package is host-side (juceaide runs on Linux); point at it directly.
if(NOT JUCE_DIR)
    set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "JUCE CMake package")
endif()

# Self-contained binaries: only Windows system DLLs are imported.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test executables run through Wine.
find_program(KINETARA_WINE NAMES wine wine64 NO_CMAKE_FIND_ROOT_PATH)
if(KINETARA_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${KINETARA_WINE}")
endif()

# Release binaries ship without symbols (halves the module's size).
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_MODULE_LINKER_FLAGS_RELEASE_INIT "-s")
