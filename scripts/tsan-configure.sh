#!/usr/bin/env bash
# Configures build-tsan/: clang with ThreadSanitizer on everything, for the drawing's
# threads (scripts/test.sh --tsan).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER=clang++-14 -DVELMORA_TSAN=ON -DVELMORA_TESTS=ON -DVELMORA_BENCH=OFF \
    -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
    ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER}
