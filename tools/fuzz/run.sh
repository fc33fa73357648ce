#!/usr/bin/env bash
# Builds the libFuzzer targets in build/fuzz (the fuzz preset: clang, every project library with
# ASan, UBSan and coverage, undefined behaviour fatal) and fuzzes one of them, or runs both over
# their seed inputs once.
#
#   tools/fuzz/run.sh save|prefab [SECONDS] [extra libFuzzer flags...]    fuzz one (default 600 s)
#   tools/fuzz/run.sh --seeds                                           both, seed inputs only
#
# save: the progress file's decrypt-and-read path (docs/save-file.md); prefab: the prefab, scene
# and data-asset readers (docs/assets.md). Each target has its own folders under build/fuzz/NAME/:
# seeds/ (written from the fixtures on every run), corpus/ (what fuzzing found worth keeping) and
# findings/ (crash-*, leak-*, timeout-*, oom-*). Replay a finding with the program and the file:
#   build/fuzz/tools/fuzz/save-fuzz build/fuzz/save/findings/crash-...
set -euo pipefail
cd "$(dirname "$0")/../.."
out=build/fuzz

usage() {
    echo "usage: tools/fuzz/run.sh save|prefab [SECONDS] [libFuzzer flags...] | --seeds" >&2
    exit 2
}

program_of() {
    case "$1" in
    save) echo "$out/tools/fuzz/save-fuzz" ;;
    prefab) echo "$out/tests/fuzz/prefab-fuzz" ;;
    *) usage ;;
    esac
}

# Writes the seed inputs of target $1 into build/fuzz/$1/seeds.
write_seeds() {
    local dir="$out/$1/seeds"
    rm -rf "$dir"
    mkdir -p "$dir" "$out/$1/corpus" "$out/$1/findings"
    case "$1" in
    save)
        # The first byte picks the mode: odd, a plaintext stream; even, an encrypted file.
        for f in tests/data/nrbf/*.nrbf; do
            { printf '\001'; cat "$f"; } >"$dir/plain-$(basename "$f" .nrbf)"
        done
        for f in tests/data/nrbf/*.dat; do
            { printf '\000'; cat "$f"; } >"$dir/file-$(basename "$f" .dat)"
        done
        ;;
    prefab)
        # Every prefab, scene and data asset of the fixtures and the game, named after its path.
        find tests/data/assets assets -type f \( -name '*.prefab' -o -name '*.scene' -o -name '*.asset' \) -print |
            while read -r f; do cp "$f" "$dir/$(echo "$f" | tr '/' '_')"; done
        ;;
    esac
}

[ $# -ge 1 ] || usage
target="$1"
shift
case "$target" in save | prefab | --seeds) ;; *) usage ;; esac

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${SR_FUZZ_JOBS:-$(nproc)}"

if [ "$target" = "--seeds" ]; then
    # Each seed once (-runs=0 runs the inputs given and no mutations): a seed that fails is a
    # finding like any other.
    for name in save prefab; do
        write_seeds "$name"
        "$(program_of "$name")" -runs=0 -rss_limit_mb=2048 -artifact_prefix="$out/$name/findings/" "$out/$name/seeds"
    done
    exit 0
fi

seconds="${1:-600}"
shift || true
write_seeds "$target"
limits=(-timeout=10 -rss_limit_mb=2048)
if [ "$target" = "prefab" ]; then
    limits+=(-max_len=8192)
fi
exec "$(program_of "$target")" -max_total_time="$seconds" "${limits[@]}" -artifact_prefix="$out/$target/findings/" \
    -print_final_stats=1 "$@" "$out/$target/corpus" "$out/$target/seeds"
