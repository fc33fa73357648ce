#!/bin/sh
# Runs the plain-Bullet floor and this benchmark alternately, ROUNDS times per variant, one JSON
# line per run on stdout:  alternate.sh ENGINE_PROGRAM FLOOR_PROGRAM SCENE_FILE [ROUNDS]
set -e
engine=$1
floor=$2
scene=$3
rounds=${4:-11}
for variant in default large; do
    i=0
    while [ "$i" -lt "$rounds" ]; do
        "$floor" --scene "$scene" --variant "$variant"
        "$engine" --scene "$scene" --variant "$variant"
        i=$((i + 1))
    done
done
