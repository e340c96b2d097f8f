#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them (all, or the one named first; further arguments go to it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKR_BUILD_TESTS=OFF -DKR_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "${KR_JOBS:-$(nproc)}"
if [[ $# -gt 0 ]]; then
  name=$1; shift
  exec "$build/bench/$name" "$@"
fi
for b in "$build"/bench/bench_*; do
  [[ -x "$b" ]] && "$b"
done
