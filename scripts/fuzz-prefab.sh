#!/usr/bin/env bash
# Builds and runs the libFuzzer target of the prefab, scene and data-asset readers with clang,
# apart from the normal (g++) build: build/fuzz/prefab_reader_fuzz.
#
#   scripts/fuzz-prefab.sh [seconds] [extra libFuzzer flags...]    (default 600 s)
#
# The corpus starts from the fixture and game prefabs and grows in build/fuzz/corpus; findings
# are written to build/fuzz/findings/ (crash-*, leak-*, timeout-*). Re-run one with
#   build/fuzz/prefab_reader_fuzz build/fuzz/findings/crash-<hash>
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
cxx="${CXX_FUZZ:-clang++-14}"
if ! command -v "$cxx" >/dev/null; then
    echo "fuzz-prefab: $cxx not found (Debian packages clang-14 and libclang-rt-14-dev)" >&2
    exit 2
fi
out=build/fuzz
mkdir -p "$out/obj" "$out/corpus" "$out/findings"

sources=(engine/math/*.cpp engine/core/*.cpp engine/async/*.cpp engine/assets/*.cpp engine/assets/detail/*.cpp
         tests/fuzz/prefab_reader_fuzz.cpp)
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I. -isystem /usr/include/stb -DGLM_FORCE_DEPTH_ZERO_TO_ONE=0
       -DSR_TEST_DATA_DIR='"tests/data"' -DSR_TEST_PACKAGES_DIR='"build/fuzz"')
objects=()
for src in "${sources[@]}"; do
    obj="$out/obj/$(echo "$src" | tr '/' '_').o"
    if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find engine tests/support -name '*.h' -newer "$obj" -print -quit)" ]; then
        "$cxx" "${flags[@]}" -c "$src" -o "$obj" &
        while [ "$(jobs -r | wc -l)" -ge 8 ]; do wait -n; done
    fi
    objects+=("$obj")
done
wait
"$cxx" "${flags[@]}" "${objects[@]}" -lstb -o "$out/prefab_reader_fuzz"

# Seeds: every prefab, scene and data asset of the fixtures and the game.
find tests/data/assets assets -type f \( -name '*.prefab' -o -name '*.scene' -o -name '*.asset' \) \
    -exec cp {} "$out/corpus/" \;

"$out/prefab_reader_fuzz" "$out/corpus" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$out/findings/" -print_final_stats=1 "$@"
