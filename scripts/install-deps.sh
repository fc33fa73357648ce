#!/usr/bin/env bash
# Installs every Debian package the project needs, and nothing when all of them are present.
# `apt-get update` runs only when something is missing, so a warm machine pays nothing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config git python3
    libsdl2-dev libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
    libbullet-dev libglm-dev nlohmann-json3-dev libfmt-dev libstb-dev libssl-dev libxxhash-dev libdeflate-dev
    fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-format-14
    clang-14 libclang-rt-14-dev
    xvfb xdotool libx11-dev
    python3
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing missing packages: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
