#!/usr/bin/env bash
# Installs what is missing, compiles everything optimised with warnings as errors, then builds
# the tests under AddressSanitizer, LeakSanitizer and UBSan and runs every one of them headless.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
nobrisk_install_deps

export QT_QPA_PLATFORM=offscreen

echo "== compile, optimised, warnings as errors (build-test)"
nobrisk_preset werror
echo "== build under AddressSanitizer, LeakSanitizer and UBSan (build-asan)"
nobrisk_preset asan
echo "== tests under the sanitizers"
ctest --preset asan --parallel "$(nproc)"
