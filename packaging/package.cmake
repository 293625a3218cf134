# SPDX-License-Identifier: MIT
# The packages: on Linux the Debian package (debian.cmake), on Windows the installer and the
# portable zip (windows/installer.cmake); what both say of the program is set here.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The Korvane authors")
set(CPACK_PACKAGE_CONTACT "${CPACK_PACKAGE_VENDOR} <${KORVANE_MAIL_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows/installer.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
endif()
include(CPack)
