#!/usr/bin/env bash
# Sets up what is missing, builds the game and starts it: in a window when a display is there, headless
# otherwise. Extra arguments go to the game (see --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build/run"
jobs=${KR_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target magic_academy
exec "$build/app/magic_academy" "$@"
