#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# This is the one list of the project's system dependencies.
set -euo pipefail

PACKAGES=(
  # toolchain
  cmake ninja-build g++ pkg-config ccache
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # save file
  libflatbuffers-dev flatbuffers-compiler
  # big integers, WebSocket server (Boost.Beast), multiprecision
  libboost-dev
  # JSON, logging, formatting
  nlohmann-json3-dev libspdlog-dev libfmt-dev
  # window, input, text, images, audio
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core
  # web requests, gzip and CRC, hashes, local cloud store
  libcurl4-openssl-dev zlib1g-dev libssl-dev libsqlite3-dev ca-certificates
  # headless display for window tests, WebSocket test client
  xvfb xauth python3 python3-websockets
)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=()
if [[ $(id -u) -ne 0 ]]; then SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
