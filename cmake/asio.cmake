# SPDX-License-Identifier: MIT
# Standalone Asio, header-only, from Debian's libasio-dev. A cross build takes the build
# machine's headers as it does CLI11's: they hold the code of every system. Only Asio's own
# files are put on the include path, never the rest of /usr/include.
if(NOT EXISTS /usr/include/asio.hpp)
  message(FATAL_ERROR "/usr/include/asio.hpp is missing: install libasio-dev")
endif()
add_library(korvane_asio INTERFACE)
# Asio picks aligned_alloc or operator new for its handlers by whether a standard header came
# before its own, so two files could allocate and free one handler differently (which the
# address sanitizer reports): operator new in every file.
target_compile_definitions(korvane_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED
  ASIO_DISABLE_STD_ALIGNED_ALLOC)
if(CMAKE_CROSSCOMPILING)
  set(KORVANE_ASIO_HEADERS ${CMAKE_BINARY_DIR}/asio-headers)
  file(MAKE_DIRECTORY ${KORVANE_ASIO_HEADERS})
  foreach(entry asio asio.hpp)
    file(CREATE_LINK /usr/include/${entry} ${KORVANE_ASIO_HEADERS}/${entry} SYMBOLIC)
  endforeach()
  target_include_directories(korvane_asio SYSTEM INTERFACE ${KORVANE_ASIO_HEADERS})
endif()
if(WIN32)
  # Windows 10 and later: the sockets of Vista's API, which Asio's IPv6 support uses.
  target_compile_definitions(korvane_asio INTERFACE _WIN32_WINNT=0x0A00)
  target_link_libraries(korvane_asio INTERFACE ws2_32 mswsock)
endif()
