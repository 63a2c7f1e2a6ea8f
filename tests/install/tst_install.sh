#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs of it: the
# executable, a desktop entry that desktop-file-validate accepts, and the icon that entry names.
# Usage: tst_install.sh <cmake> <build dir>
set -euo pipefail
cmake=$1
build=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (package desktop-file-utils)"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

expected="bin/nobrisk
share/applications/nobrisk.desktop
share/icons/hicolor/scalable/apps/nobrisk.svg"
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files differ:"$'\n'"$installed"

[ -x "$prefix/bin/nobrisk" ] || fail "bin/nobrisk is not executable"

entry="$prefix/share/applications/nobrisk.desktop"
# The validator prints errors, warnings and hints alike; any of them fails the test.
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
for line in 'Exec=nobrisk' 'Icon=nobrisk' 'Categories=Utility;' 'Name=Nobrisk' 'Name[ja]=Nobrisk'; do
    grep -qxF "$line" "$entry" || fail "the desktop entry lacks $line"
done
for key in 'Comment' 'Comment\[ja\]'; do
    grep -qx "$key=..*" "$entry" || fail "the desktop entry lacks $key"
done

grep -q '<svg ' "$prefix/share/icons/hicolor/scalable/apps/nobrisk.svg" || fail "the icon is no SVG image"
echo "installed: $(echo "$installed" | tr '\n' ' ')"
