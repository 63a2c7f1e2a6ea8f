#!/usr/bin/env bash
# Installs what is missing, compiles the program optimised by GCC with warnings as errors, then
# builds the program and its tests by clang under AddressSanitizer, LeakSanitizer and UBSan (with
# warnings as errors too) and runs every test once, headless.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
# clang's sanitizer runtimes come in libclang-rt-14-dev; the install test reads the executable's
# symbols with file; the accessibility test tells the offscreen platform that a screen reader
# listens through Qt's platform headers in qt6-base-private-dev; the start benchmark watches the
# screen through libxcb-damage0-dev.
nobrisk_install_deps clang lld libclang-rt-14-dev file qt6-base-private-dev libxcb-damage0-dev

export QT_QPA_PLATFORM=offscreen

echo "== the program, optimised by GCC, warnings as errors (build-test)"
nobrisk_preset werror --target nobrisk
echo "== everything by clang under AddressSanitizer, LeakSanitizer and UBSan (build-asan)"
nobrisk_preset asan
echo "== tests under the sanitizers"
# Twice as many tests as cores: the window tests spend most of their time waiting on timers,
# animations and the processes they start.
ctest --preset asan --parallel "$(($(nproc) * 2))"
