#!/usr/bin/env bash
# Plays the screens tour (tests/data/sessions/screens_tour/tour.script) offscreen from a new
# progress record and writes a screenshot of every step into OUTDIR, named after the frames the
# script's comments list: "(frame 70: skins)" becomes OUTDIR/0070_skins.png. The game runs over a
# copy of the assets with the levels of tests/data/levels added and the first level of the table
# replaced by "Splash" (a short level with a pool to fall into).
#
#     tools/screens_tour/screens_tour.sh OUTDIR [--size WxH] [--game PATH]
#
# The game binary defaults to build/release/app/shape-runner of this checkout; ads fill every
# load so the rewarded unlocks and the result screen's MREC show. The events of the run go to
# OUTDIR/events.jsonl.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
script="$repo/tests/data/sessions/screens_tour/tour.script"
game="$repo/build/release/app/shape-runner"
size="540x960"

if [[ $# -lt 1 || "$1" == -* ]]; then
    echo "usage: $0 OUTDIR [--size WxH] [--game PATH]" >&2
    exit 2
fi
out="$1"
shift
while [[ $# -gt 0 ]]; do
    case "$1" in
    --size) size="$2"; shift 2 ;;
    --game) game="$2"; shift 2 ;;
    *) echo "$0: unknown option $1" >&2; exit 2 ;;
    esac
done
[[ -x "$game" ]] || { echo "$0: no game binary at $game (build it first)" >&2; exit 1; }

mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$repo/assets" "$work/assets"
cp "$repo"/tests/data/levels/* "$work/assets/DefaultPackage/Levels/"
table="$work/assets/DefaultPackage/Tables/LevelConfig.asset"
sed -i 's/"TemplatePath": "Level_001"/"TemplatePath": "Splash"/' "$table"
grep -q '"Splash"' "$table" || { echo "$0: the level table has no Level_001 row to replace" >&2; exit 1; }

args=()
last=0
while read -r frame name; do
    args+=(--screenshot-at "$frame=$out/$(printf '%04d' "$frame")_$name.png")
    (( frame > last )) && last=$frame
done < <(sed -n 's/.*(frame \([0-9]*\): \([^)]*\)).*/\1 \2/p' "$script" | sed 's/[^0-9a-zA-Z ]/_/g; s/ /_/2g')

SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    "$game" --assets "$work/assets" --data-dir "$work/data" --size "$size" --set ads_sim_fill_rate=1 --input-script "$script" \
    --events "$out/events.jsonl" --frames "$((last + 1))" "${args[@]}" | grep '^Screenshot' || true
echo "screens tour: $(( ${#args[@]} / 2 )) pictures in $out"
