#!/usr/bin/env bash
# Builds Velmora (release) and starts the editor in a window; POV-Ray comes along for the live preview, with its
# standard include files for the user's own scenes.
# Arguments go on to the program and are read from the folder the script was started in:
#   bash scripts/run.sh ~/scenes      bash scripts/run.sh STONE.VTX
set -euo pipefail
caller="$PWD"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/ensure-packages.sh g++ cmake make pkg-config libsdl2-dev libpng-dev libjpeg-dev hershey-fonts-data \
  nlohmann-json3-dev povray povray-includes
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
cmake --build build-release --target velmora -j"$(nproc)"
cd "$caller"
exec "$root/build-release/velmora" "$@"
