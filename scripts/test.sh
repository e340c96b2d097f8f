#!/usr/bin/env bash
# Sets up what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
# Line tables (-g1) are all the sanitizers' reports need; full debug info made the test programs over a gigabyte
# each and their links several GB of memory.
# With KR_RELEASE_CHECK=1 it then also builds a Release tree with the tests (build/release) and runs them there,
# the check that the optimised build types stay buildable. With KR_SHIPPING_CHECK=1 it builds the "shipping" preset
# with its tests (build/shipping) and runs them there: the game without the test server or the developer tools.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build/test"
# A sanitized compile of a large test file peaks near 1.5 GB, and the links of the test programs run beside the
# compiles: run no more compiles at once than memory holds, however many cores there are.
mem_gb=$(awk '/^MemTotal:/ {print int($2 / 1048576)}' /proc/meminfo)
mem_jobs=$(( mem_gb * 2 / 3 ))
(( mem_jobs >= 1 )) || mem_jobs=1
cores=$(nproc)
jobs=${KR_JOBS:-$(( cores < mem_jobs ? cores : mem_jobs ))}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKR_SANITIZE=ON -DKR_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" >/dev/null
cmake --build "$build" -j "$jobs"
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 600 "$@")

if [[ "${KR_RELEASE_CHECK:-0}" == 1 ]]; then
  release="$root/build/release"
  cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKR_BUILD_TESTS=ON >/dev/null
  cmake --build "$release" -j "$jobs"
  (cd "$release" && ctest --output-on-failure -j "$jobs" --timeout 600 "$@")
fi

if [[ "${KR_SHIPPING_CHECK:-0}" == 1 ]]; then
  shipping="$root/build/shipping"
  (cd "$root" && cmake --preset shipping -DKR_BUILD_TESTS=ON >/dev/null)
  cmake --build "$shipping" -j "$jobs"
  (cd "$shipping" && ctest --output-on-failure -j "$jobs" --timeout 600 "$@")
fi
