#!/usr/bin/env bash
# Builds the libFuzzer target for the progress file's decrypt-and-read path with clang (ASan +
# UBSan, every library instrumented) in build/fuzz, seeds a corpus from tests/data/nrbf and fuzzes.
#   tools/fuzz/run.sh [SECONDS] [extra libFuzzer flags...]     default 600 seconds
# Findings (crash-*, timeout-*, oom-*) are written to build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-600}"
shift || true
cxx="${SR_FUZZ_CXX:-clang++-14}"
cc="${SR_FUZZ_CC:-clang-14}"
out=build/fuzz
# -Wno-unknown-warning-option: the project flags carry g++-only warning switches.
san="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g -Wno-unknown-warning-option"
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_CXX_FLAGS="$san" -DCMAKE_C_FLAGS="$san" \
    -DSR_FUZZ=ON -DSR_BUILD_TESTS=OFF -DSR_BUILD_BENCH=OFF >/dev/null
cmake --build "$out" --target save-fuzz -j "${SR_FUZZ_JOBS:-8}"

corpus="$out/corpus"
mkdir -p "$corpus" "$out/findings"
for f in tests/data/nrbf/*.nrbf; do   # odd first byte: plaintext stream
    { printf '\001'; cat "$f"; } > "$corpus/seed-plain-$(basename "$f" .nrbf)"
done
for f in tests/data/nrbf/*.dat; do    # even first byte: encrypted file
    { printf '\000'; cat "$f"; } > "$corpus/seed-file-$(basename "$f" .dat)"
done
exec "$out/tools/fuzz/save-fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/findings/" -print_final_stats=1 "$@" "$corpus"
