# SPDX-License-Identifier: MIT
# The Windows packages: cmake --build <build> --target package gives the installer
# korvane-<version>-win64.exe (NSIS, from NSIS.template.in beside this file) and the portable
# korvane-<version>-win64.zip, both with every program the build installs, the licence and
# the read-me in one folder.

# The licence and the read-me with Windows line ends, beside the programs.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt
  @ONLY NEWLINE_STYLE CRLF)
set(KORVANE_README_PROGRAMS "")
if(TARGET korvane)
  string(APPEND KORVANE_README_PROGRAMS
    "  korvane.exe      the window (Start menu: Korvane)\n")
  set(CPACK_KORVANE_WINDOW_PROGRAM korvane.exe)
endif()
string(APPEND KORVANE_README_PROGRAMS
  "  korvane-cli.exe  the board from a command prompt: korvane-cli --help\n")
# The read-me's template opens with its licence line, which the read-me itself goes without.
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/README.txt.in)
file(READ ${CMAKE_CURRENT_LIST_DIR}/README.txt.in readme)
string(REGEX REPLACE "^# SPDX-License-Identifier: MIT\n" "" readme "${readme}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/packaging/README.txt CONTENT "${readme}" @ONLY
  NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt ${PROJECT_BINARY_DIR}/packaging/README.txt
  DESTINATION .)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Korvane)
set(CPACK_NSIS_DISPLAY_NAME Korvane)
set(CPACK_NSIS_PACKAGE_NAME "Korvane ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_URL_INFO_ABOUT ${PROJECT_HOMEPAGE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt)
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
