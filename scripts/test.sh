#!/usr/bin/env bash
# Builds Velmora with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh g++ clang cmake make pkg-config libsdl2-dev libpng-dev libjpeg-dev hershey-fonts-data strace \
  nlohmann-json3-dev libgtest-dev libbenchmark-dev povray libclang-rt-14-dev desktop-file-utils appstream groff-base \
  dpkg-dev lintian shared-mime-info xdg-utils libfile-mimeinfo-perl bubblewrap xvfb xclip
# clang++ builds everything so the loader fuzz target (libFuzzer) runs among the tests.
cmake -S . -B build-test -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON \
  -DVELMORA_FUZZ=ON -DVELMORA_BENCH=ON >/dev/null
cmake --build build-test -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
(cd build-test && ctest --output-on-failure -j"$(nproc)")
