# The Debian package (`make deb`): the installation above under /usr, the
# licence as the package's copyright file, the dependencies read off the
# binaries by dpkg-shlibdeps (libc6, libncursesw6 and the rest they link).

# /usr/share/doc/kx/copyright in Debian's machine-readable form, the licence text
# as its body (each line indented, an empty line as " .").
file(READ ${CMAKE_SOURCE_DIR}/LICENSE KX_LICENSE_TEXT)
string(STRIP "${KX_LICENSE_TEXT}" KX_LICENSE_TEXT)
string(REPLACE "\n" "\n " KX_LICENSE_TEXT "${KX_LICENSE_TEXT}")
string(REPLACE "\n \n" "\n .\n" KX_LICENSE_TEXT "${KX_LICENSE_TEXT}")
set(KX_COPYRIGHT_FILE ${CMAKE_BINARY_DIR}/copyright)
file(WRITE ${KX_COPYRIGHT_FILE}
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: kx\n"
  "\n"
  "Files: *\n"
  "Copyright: 2026 the KX developers\n"
  "License: Expat\n"
  " ${KX_LICENSE_TEXT}\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
install(FILES ${KX_COPYRIGHT_FILE} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kx)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "the KX developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "keyboard-driven file manager of the MS-DOS era for the terminal")
# The summary is the description's first line; this is the rest.
set(CPACK_PACKAGE_DESCRIPTION "Shows the files of a folder in two columns with a cursor bar on an 80 x 25
colour text screen, with pull-down menus to copy, move, rename, delete,
compare and view files, and to change, make and delete directories and trees.
Drives are host folders and names are 8.3, as MS-DOS showed them.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
