# The Debian package of both programs: "cpack -G DEB" in the build folder makes
# pagerprog_VERSION-RELEASE_ARCH.deb from what "cmake --install" installs under /usr.
set(PAGERPROG_MAINTAINER "pagerprog maintainers <maintainers@pagerprog.example>" CACHE STRING
    "Maintainer of the Debian package, as NAME <EMAIL>")
set(PAGERPROG_DEBIAN_RELEASE 1)

# Debian wants a changelog in every package that is not native; it names the package's version.
string(TIMESTAMP PAGERPROG_CHANGELOG_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
  COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/debian/changelog.Debian
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.Debian
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pagerprog)
set(CPACK_PACKAGE_VENDOR "pagerprog maintainers")
set(CPACK_PACKAGE_CONTACT "${PAGERPROG_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "program POCSAG pagers through a USB programmer")
# Debian shows the description as it stands: lines of at most 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "pagerprog sets up a family of POCSAG alphanumeric pagers through a USB\n"
  "programmer. One window of fourteen tabbed pages edits every pager parameter:\n"
  "the receive addresses and their tones, the pager-wide settings, the message\n"
  "heads and the key-set tables. READ and WRITE move the configuration image to\n"
  "and from a pager, verifying every page written; SAVE and LOAD keep it in .sav\n"
  "files. A series of pagers can be programmed one after another, each with the\n"
  "next address and serial number.\n"
  "\n"
  "The package also holds pagerctl, the command-line tool for production lines\n"
  "and scripts, and the udev rule that lets the user at the seat open the\n"
  "programmer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PAGERPROG_DEBIAN_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without a CJK font every Chinese caption of the window is a box.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-zenhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
