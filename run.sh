#!/usr/bin/env bash
# Installs what is missing, builds Nobrisk and starts it.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
nobrisk_install_deps
nobrisk_preset release

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found. Nobrisk is built at build/src/app/nobrisk."
    echo "To run it without a desktop, install xvfb and start it under a virtual display:"
    echo "    xvfb-run -a build/src/app/nobrisk"
    exit 0
fi
exec build/src/app/nobrisk "$@"
