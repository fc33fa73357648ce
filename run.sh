#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and runs the game.
# Arguments are passed to the game (try --help). The game runs in the caller's directory, so
# relative paths given to it (screenshots, --data-dir, --assets, scripts) mean what they say.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
(
    cd "$root"
    ./scripts/install-deps.sh
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$(nproc)" --target shape-runner
) >&2
exec "$root/build/release/app/shape-runner" "$@"
