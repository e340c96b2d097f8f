#!/usr/bin/env bash
# Sets up what is missing, builds the game and starts it: in a window when a display is there (DISPLAY or
# WAYLAND_DISPLAY set). Otherwise it runs the game headless twice for a few simulated seconds in one player
# folder: first as a first launch (the folder starts empty), then as a returning player (the save the first run
# wrote), printing the start-up steps each passed and saving a picture of each run's last frame.
# Arguments go to the game instead (see --help); the data folder defaults to this checkout's data/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build/run"
jobs=${KR_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target magic_academy
game=("$build/app/magic_academy" --data "$root/data")

if [[ $# -gt 0 ]]; then
  exec "${game[@]}" "$@"  # a later --data wins
fi
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  echo "Starting the game in a window; close it (or press Ctrl+C here) to quit."
  exec "${game[@]}" --window
fi
seconds=5
player="$build/player"
# The headless runs keep their player files and their cloud copy inside the build folder.
export KR_CLOUD_DIR="$build/cloud"
rm -rf "$player" "$KR_CLOUD_DIR"
echo "No display found: running the game headless for $seconds simulated seconds at 60 frames a second, twice."
for run in first-launch returning-player; do
  shot="$build/screenshot-$run.png"
  echo "== ${run/-/ }: player files in $player"
  "${game[@]}" --headless --seconds "$seconds" --persistent "$player" --screenshot "$shot" --log-level warning
  echo "A picture of the last frame is in $shot"
done
