#!/usr/bin/env bash
# Sets up what is missing, builds the game and starts it: in a window when a display is there (DISPLAY or
# WAYLAND_DISPLAY set); otherwise headless for a few simulated seconds, saving a picture of the last frame.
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
shot="$build/screenshot.png"
echo "No display found: running the game headless for $seconds simulated seconds at 60 frames a second."
"${game[@]}" --headless --seconds "$seconds" --screenshot "$shot"
echo "Done. A picture of the last frame is in $shot"
