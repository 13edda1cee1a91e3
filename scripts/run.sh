#!/usr/bin/env bash
# Builds Velmora (release) and starts the editor in a window; POV-Ray comes along for the live preview.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh g++ cmake make pkg-config libsdl2-dev libpng-dev hershey-fonts-data \
  nlohmann-json3-dev povray
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
cmake --build build-release --target velmora -j"$(nproc)"
exec ./build-release/velmora
