#!/usr/bin/env bash
# Sets up what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
# With KR_RELEASE_CHECK=1 it then also builds a Release tree with the tests (build/release) and runs them there,
# the check that the optimised build types stay buildable.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build/test"
jobs=${KR_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKR_SANITIZE=ON -DKR_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build "$build" -j "$jobs"
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600 "$@")

if [[ "${KR_RELEASE_CHECK:-0}" == 1 ]]; then
  release="$root/build/release"
  cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKR_BUILD_TESTS=ON >/dev/null
  cmake --build "$release" -j "$jobs"
  (cd "$release" && ctest --output-on-failure -j "$jobs" --timeout 600 "$@")
fi
