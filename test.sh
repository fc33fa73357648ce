#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest; then builds the fuzz
# targets with clang and runs them over their seed inputs.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
preset="${SR_PRESET:-release}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --preset "$preset" -j "$(nproc)"
# install-deps.sh installs clang; a machine set up by hand without it skips this step.
if command -v clang++-14 >/dev/null; then
    tools/fuzz/run.sh --seeds
else
    echo "test.sh: clang++-14 not found, the fuzz targets are not built" >&2
fi
