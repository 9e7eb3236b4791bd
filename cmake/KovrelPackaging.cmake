# The .deb: `cpack -G DEB` in a build folder (scripts/package.sh does it and checks the result).
# It packages what KovrelInstall.cmake installs, under /usr, with its library dependencies
# found by dpkg-shlibdeps.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kovrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The Kovrel developers <kovrel@halvorex.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for a USB gaming keyboard")
# The extended description; CPack indents it and marks the empty line for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kovrel configures a USB gaming keyboard with 104 keys, nine G-keys in two
banks, an Fn key, per-key RGB lighting and three on-board profiles: remap
any key of any profile, record and edit macros, choose and tune lighting
effects and paint per-key colours, switch profiles, export and import whole
configurations, and start a firmware updater. Everything is written into the
keyboard's own memory.

The package holds the tray application, the keyboard daemon Varnolt (also as
a systemd user unit), the command-line tool kovrelctl and a virtual keyboard
to try the program without hardware.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.halvorex.com/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The library the programs load by name lives beside them (RUNPATH $ORIGIN).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# Help pages and web links open through xdg-open; the on-screen keyboard button starts one of
# these when it is there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "onboard | xvkbd")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/data/debian/postinst ${CMAKE_SOURCE_DIR}/data/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
