#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs of it: the
# executable, a desktop entry that desktop-file-validate accepts, the icon that entry names, the
# manual page and the copyright and changelog files; `--strip` strips the executable; and the
# Debian package holds the same files.
# Usage: tst_install.sh <cmake> <build dir>
set -euo pipefail
cmake=$1
build=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (package desktop-file-utils)"
command -v file >/dev/null || fail "file is missing (package file)"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

expected="bin/nobrisk
share/applications/nobrisk.desktop
share/doc/nobrisk/changelog.Debian.gz
share/doc/nobrisk/copyright
share/icons/hicolor/scalable/apps/nobrisk.svg
share/man/man1/nobrisk.1.gz"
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

# The manual page: gzip without name or time stamp, section 1, every option, and no warning
# from man itself.
page="$prefix/share/man/man1/nobrisk.1.gz"
[ "$(od -An -tx1 -j4 -N4 "$page" | tr -d ' ')" = 00000000 ] || fail "nobrisk.1.gz carries a time stamp"
gzip -t "$page" || fail "nobrisk.1.gz is no gzip file"
zcat "$page" | head -1 | grep -q '^\.TH NOBRISK 1 ' || fail "nobrisk.1 has no .TH line for section 1"
for option in post toggle new help version; do
    zcat "$page" | grep -qF -- "\-\-$option" || fail "nobrisk.1 does not describe --$option"
done
for word in Settings.ini Posts Ctrl+Shift+V F10; do
    zcat "$page" | grep -qF "$word" || fail "nobrisk.1 does not mention $word"
done
if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
        fail "man cannot format nobrisk.1: $warnings"
    [ -z "$warnings" ] || fail "man warns about nobrisk.1: $warnings"
else
    echo "skipped: man's own check of nobrisk.1 (man is not installed; package man-db)"
fi

# The copyright file in the machine-readable format, and a changelog entry for this version.
doc="$prefix/share/doc/nobrisk"
head -1 "$doc/copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file lacks its Format line"
grep -qx 'License: Expat' "$doc/copyright" || fail "the copyright file names no licence"
[ "$(od -An -tx1 -j4 -N4 "$doc/changelog.Debian.gz" | tr -d ' ')" = 00000000 ] ||
    fail "changelog.Debian.gz carries a time stamp"
zcat "$doc/changelog.Debian.gz" | head -1 | grep -qE '^nobrisk \([0-9.]+-[0-9]+\) unstable; urgency=medium$' ||
    fail "changelog.Debian.gz does not begin with an entry line"
zcat "$doc/changelog.Debian.gz" | grep -qE '^ -- .+ <.+>  [A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9:]{8} [+-][0-9]{4}$' ||
    fail "changelog.Debian.gz has no trailer line"

# The executable of a build with debugging information, installed stripped.
case "$(file -b "$prefix/bin/nobrisk")" in
*ELF*', not stripped'*) ;;
*) fail "the plain install did not keep the symbols: $(file -b "$prefix/bin/nobrisk")" ;;
esac
stripped=$(mktemp -d)
trap 'rm -rf "$prefix" "$stripped"' EXIT
"$cmake" --install "$build" --prefix "$stripped" --strip >/dev/null
case "$(file -b "$stripped/bin/nobrisk")" in
*ELF*', stripped'*) ;;
*) fail "--strip left the symbols: $(file -b "$stripped/bin/nobrisk")" ;;
esac

# The Debian package holds the same files under /usr, its executable stripped.
if command -v dpkg-deb >/dev/null && [ -f "$build/CPackConfig.cmake" ]; then
    cpack=$(dirname "$cmake")/cpack
    package=$(mktemp -d)
    trap 'rm -rf "$prefix" "$stripped" "$package"' EXIT
    "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$package" >/dev/null || fail "cpack failed"
    deb=$(ls "$package"/nobrisk_*.deb)
    packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | LC_ALL=C sort)
    [ "$packaged" = "$expected" ] || fail "the package's files differ:"$'\n'"$packaged"
    dpkg-deb -x "$deb" "$package/root"
    case "$(file -b "$package/root/usr/bin/nobrisk")" in
    *ELF*', stripped'*) ;;
    *) fail "the package's executable is not stripped" ;;
    esac
    dpkg-deb -f "$deb" Depends | grep -q 'libqt6dbus6' || fail "the package does not depend on Qt's D-Bus library"
else
    echo "skipped: the Debian package (dpkg-deb or CPack's configuration is missing)"
fi
echo "installed: $(echo "$installed" | tr '\n' ' ')"
