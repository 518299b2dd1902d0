# `cpack -G DEB` in the build folder: a Debian package of what cmake/install.cmake installs.
set(CPACK_PACKAGE_NAME velloran)
set(CPACK_PACKAGE_VENDOR "The Velloran developers")
set(CPACK_PACKAGE_CONTACT "The Velloran developers <velloran@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn-based duel of two fantasy characters")
set(CPACK_PACKAGE_DESCRIPTION "Velloran is a small turn-based duel with a Russian interface: a hero
against a Monster on a battle field three steps long, with blows, shots,
spells and potions paid for in action points. Heroes rise in level and keep
their gains between battles; characters and items are plain folders, made
in the workshop's windows (velloran-workshop) or with velloran-forge.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the fonts the windows were measured with
# are asked for by name, so no library pulls them in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The workshop reads WebP and other pictures through Qt's format plugins, and
# shows Qt's own dialogs in Russian with its translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-paratype, fonts-urw-base35, qt6-image-formats-plugins, qt6-translations-l10n")
include(CPack)
