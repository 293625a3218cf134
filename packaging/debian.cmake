# SPDX-License-Identifier: MIT
# The Debian package: cpack -G DEB in the build folder gives korvane_<version>_<arch>.deb
# with everything the install rules install, under /usr.

# The documents Debian wants beside every package: the copyright in its machine-readable
# form, made from LICENSE, and the changes, from NEWS, both without time stamps.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(STRIP "${licence}" licence)
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " licence "${licence}")
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${licence}")
set(copyright_holder ${CMAKE_MATCH_1})
file(WRITE ${PROJECT_BINARY_DIR}/packaging/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Source: ${KORVANE_REPOSITORY_URL}

Files: *
Copyright: ${copyright_holder}
License: Expat

License: Expat
 ${licence}
")
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright DESTINATION ${doc_dir})
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND awk -v package=${PROJECT_NAME} -v maintainer=${CPACK_PACKAGE_CONTACT}
    -f ${CMAKE_CURRENT_LIST_DIR}/debian-changelog.awk ${PROJECT_SOURCE_DIR}/NEWS
    | gzip -9n > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/NEWS ${CMAKE_CURRENT_LIST_DIR}/debian-changelog.awk
  VERBATIM)
add_custom_target(package-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(KORVANE_UI)
  # Beside the libraries the programs link: the window needs a platform plugin to come up
  # at all, and looks as designed with the font it measures its labels in.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# The long description below the summary, in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "Korvane drives a DDS waveform generator board attached by USB as a serial
port (USB CDC). In its window you open the port, select the board's built-in
waveform and set frequency, amplitude and offset, sweep the frequency with a
slider, edit, check, save, load and upload a table of up to 4096 12-bit
samples with a write-then-verify sequence, and talk to the board in a debug
console. The table can be previewed, generated from shapes or formulas, and
imported from spreadsheet and scope files.

korvane-cli does the same from a shell and from scripts, and finds out why a
port does not open. korvane-sim is a simulated board on a pseudo-terminal,
for trying the programs without hardware.")
