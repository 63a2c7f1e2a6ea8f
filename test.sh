#!/usr/bin/env bash
# Installs what is missing, builds Nobrisk with its tests and runs every test headless: once as
# the plain build with warnings as errors, once under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
nobrisk_install_deps

export QT_QPA_PLATFORM=offscreen

echo "== build (warnings are errors)"
nobrisk_build build-test -DNOBRISK_WERROR=ON
echo "== tests"
ctest --test-dir build-test --output-on-failure --parallel "$(nproc)"

echo "== build with AddressSanitizer and UndefinedBehaviorSanitizer"
nobrisk_build build-asan -DNOBRISK_WERROR=ON -DNOBRISK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
echo "== tests under the sanitizers"
ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"
