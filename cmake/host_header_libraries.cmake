# SPDX-License-Identifier: MIT
# A cross build takes the header-only libraries CLI11 and nlohmann-json from the build
# machine's Debian packages: their headers hold no code for one system only. Only their own
# folders are put on the include path, never the rest of /usr/include.
set(KORVANE_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
foreach(folder CLI nlohmann)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: install libcli11-dev and nlohmann-json3-dev")
  endif()
  file(MAKE_DIRECTORY ${KORVANE_HOST_HEADERS})
  file(CREATE_LINK /usr/include/${folder} ${KORVANE_HOST_HEADERS}/${folder} SYMBOLIC)
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${KORVANE_HOST_HEADERS}
  INTERFACE_INCLUDE_DIRECTORIES ${KORVANE_HOST_HEADERS})
