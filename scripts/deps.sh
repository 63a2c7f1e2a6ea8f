# Sourced by run.sh and test.sh: installs the Debian packages Nobrisk needs, only those missing.
# qt6-translations-l10n puts Qt's own dialogs into Japanese; desktop-file-utils checks the installed
# desktop entry in the tests; ccache makes a second build of the same sources cheap; libqt6svg6
# draws the program's icon; libfontconfig-dev, which qt6-base-dev brings anyway, because the start
# reads the font configuration ahead through it.
nobrisk_packages=(cmake ninja-build g++ ccache qt6-base-dev qt6-qpa-plugins libqt6svg6 libfontconfig-dev
    qt6-translations-l10n fonts-ipafont-gothic desktop-file-utils)

nobrisk_install_deps() {
    local missing=() pkg
    for pkg in "${nobrisk_packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# nobrisk_preset <preset> [build options...]: configures and builds one of the builds of
# CMakePresets.json, for example only one target with --target <name>.
nobrisk_preset() {
    local preset=$1
    shift
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --parallel "$(nproc)" "$@"
}
