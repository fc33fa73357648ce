#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and runs the game.
# Arguments are passed to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target shape-runner
exec ./build/release/app/shape-runner "$@"
