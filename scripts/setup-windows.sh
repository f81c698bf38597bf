#!/usr/bin/env bash
# Installs what the Windows x64 cross-build and its Wine test run need, and builds
# static MinGW copies of libpng and libjpeg-turbo (Debian has no MinGW packages of
# them) from Debian's own source packages. Safe to run again: finished steps are skipped.
#
#   scripts/setup-windows.sh
#
# The libraries land in $KINETARA_WIN_DEPS (default ~/.cache/kinetara/mingw-w64-x86_64).
set -euo pipefail

deps_dir="${KINETARA_WIN_DEPS:-$HOME/.cache/kinetara/mingw-w64-x86_64}"
host=x86_64-w64-mingw32
jobs="$(nproc 2>/dev/null || echo 4)"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

packages=(
    cmake ninja-build dpkg-dev perl
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    libz-mingw-w64-dev
    juce-modules-source libgtest-dev
    fonts-dejavu-core
    xvfb
)
# Wine with its recommended packages (fonts, X11 extension libraries): the set the tests ran with.
wine_packages=(wine wine64)

missing() {
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}
mapfile -t missing_packages < <(missing "${packages[@]}")
mapfile -t missing_wine < <(missing "${wine_packages[@]}")
if [ "${#missing_packages[@]}" -gt 0 ] || [ "${#missing_wine[@]}" -gt 0 ]; then
    echo "Installing: ${missing_packages[*]} ${missing_wine[*]}"
    "${sudo_cmd[@]}" apt-get update -q
    if [ "${#missing_packages[@]}" -gt 0 ]; then
        "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -q --no-install-recommends "${missing_packages[@]}"
    fi
    if [ "${#missing_wine[@]}" -gt 0 ]; then
        "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing_wine[@]}"
    fi
fi

if [ -f "$deps_dir/lib/libpng16.a" ] && [ -f "$deps_dir/lib/libjpeg.a" ] && [ -f "$deps_dir/include/jpegint.h" ]; then
    echo "Static MinGW libpng and libjpeg already in $deps_dir"
    exit 0
fi

# apt-get source needs deb-src entries; add them for bookworm when none are configured.
if ! apt-get source --print-uris libpng1.6 >/dev/null 2>&1; then
    src_list=/etc/apt/sources.list.d/kinetara-deb-src.sources
    # The sources come from the archive this machine already installs its packages from.
    uri="$(grep -h -m1 -E '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' | head -n1 || true)"
    [ -n "$uri" ] || uri="$(grep -h -m1 -E '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print $2}' | head -n1 || true)"
    [ -n "$uri" ] || { echo "No Debian archive configured for apt" >&2; exit 1; }
    echo "Adding Debian source entries in $src_list"
    printf '%s\n' \
        'Types: deb-src' \
        "URIs: $uri" \
        'Suites: bookworm bookworm-updates' \
        'Components: main' \
        'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' \
        | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
    "${sudo_cmd[@]}" apt-get update -q
fi

work="$(mktemp -d)"
chmod 755 "$work" # apt downloads as its own user
trap 'rm -rf "$work"' EXIT
cd "$work"
apt-get source -q --download-only libpng1.6 libjpeg-turbo
for dsc in *.dsc; do dpkg-source -x "$dsc" >/dev/null; done

toolchain="$work/toolchain.cmake"
cat >"$toolchain" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_CXX_COMPILER $host-g++-posix)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$host "$deps_dir")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
EOF

common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$deps_dir" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

png_src="$(find . -maxdepth 1 -type d -name 'libpng1.6-*' | head -n1)"
cmake -S "$png_src" -B png-build "${common[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DZLIB_INCLUDE_DIR=/usr/$host/include -DZLIB_LIBRARY=/usr/$host/lib/libz.a
cmake --build png-build -j "$jobs"
cmake --install png-build

jpeg_src="$(find . -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n1)"
cmake -S "$jpeg_src" -B jpeg-build "${common[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JPEG8=OFF
cmake --build jpeg-build -j "$jobs"
cmake --install jpeg-build
# JUCE reads libjpeg's internal header too (it defines JPEG_INTERNALS).
install -m 644 "$jpeg_src/jpegint.h" "$deps_dir/include/"
# jconfig.h skips its "typedef unsigned char boolean" once the Windows headers declared the same
# type; JUCE includes jpeglib.h inside a namespace and names the type there, so declare it always
# (a repeated typedef of the same type is valid C and C++; the library's ABI is unchanged).
perl -0pi -e 's/#ifndef __RPCNDR_H__[^\n]*\ntypedef unsigned char boolean;\n#endif/typedef unsigned char boolean;/' \
    "$deps_dir/include/jconfig.h"
grep -q '^typedef unsigned char boolean;' "$deps_dir/include/jconfig.h"

echo "Static MinGW libpng and libjpeg installed in $deps_dir"
