# The Debian package: `cpack -G DEB` in a build folder makes nobrisk_<version>_<arch>.deb, which
# installs what `cmake --install` installs, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nobrisk)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop tool for jotting short notes")
set(CPACK_PACKAGE_DESCRIPTION
    "Nobrisk keeps every note as one plain text file in a folder of day folders\n\
and shows them as a timeline of cards, newest first. A viewer lists the notes\n\
of a range of days and exports them as tab-separated text. The user interface\n\
is in Japanese.")
set(CPACK_PACKAGE_CONTACT "Nobrisk maintainers <maintainers@users.noreply.c-seed-c2376bdd.example>")
set(CPACK_STRIP_FILES ON)
# A Debian revision: the package is not native, so its changelog is changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Written out rather than left to dpkg-shlibdeps, so the package is the same with or without
# dpkg-dev on the building machine; the versions are those dpkg-shlibdeps finds on Debian 12.
# Qt finds no display without its platform plugins, and draws the SVG icon only with libqt6svg6's.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 5.2), \
libqt6core6 (>= 6.4.0), libqt6dbus6 (>= 6.4.0), libqt6gui6 (>= 6.4.0), libqt6widgets6 (>= 6.4.0), \
qt6-qpa-plugins, libqt6svg6")
# Qt's own dialogs in Japanese, and a font that has the Japanese of the window.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-ipafont-gothic | fonts-noto-cjk")
include(CPack)
