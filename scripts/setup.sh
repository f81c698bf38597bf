#!/usr/bin/env bash
# Installs the Debian packages that building and testing Kinetara need. Safe to run again:
# it does nothing when everything is installed.
set -euo pipefail

packages=(
    cmake make g++ pkg-config ccache python3
    juce-modules-source
    libgtest-dev libbenchmark-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxrandr-dev
    libxinerama-dev libxcursor-dev libxtst-dev libxdamage-dev libgl-dev zlib1g-dev libpng-dev libjpeg-dev
    xvfb xauth imagemagick x11-apps
    fonts-dejavu-core
    clang libclang-rt-14-dev
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
