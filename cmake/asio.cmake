# SPDX-License-Identifier: MIT
# Standalone Asio, header-only, from Debian's libasio-dev. A cross build takes the build
# machine's headers as it does CLI11's: they hold the code of every system; only Asio's own
# files are put on its include path, never the rest of /usr/include.
add_library(korvane_asio INTERFACE)
# Asio picks aligned_alloc or operator new for its handlers by whether a standard header came
# before its own, so two files could allocate and free one handler differently (which the
# address sanitizer reports): operator new in every file.
target_compile_definitions(korvane_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED
  ASIO_DISABLE_STD_ALIGNED_ALLOC)
# The thread sanitizer does not model the fences Asio puts around a handler's call, which
# GCC warns about; the scheduler's own mutex orders what a handler hands to another thread,
# and that the sanitizer sees.
if(KORVANE_SANITIZE MATCHES thread)
  target_compile_options(korvane_asio INTERFACE -Wno-tsan)
endif()
if(CMAKE_CROSSCOMPILING)
  if(NOT EXISTS /usr/include/asio.hpp)
    message(FATAL_ERROR "/usr/include/asio.hpp is missing: install libasio-dev")
  endif()
  set(KORVANE_ASIO_HEADERS ${CMAKE_BINARY_DIR}/asio-headers)
  file(MAKE_DIRECTORY ${KORVANE_ASIO_HEADERS})
  foreach(entry asio asio.hpp)
    file(CREATE_LINK /usr/include/${entry} ${KORVANE_ASIO_HEADERS}/${entry} SYMBOLIC)
  endforeach()
  target_include_directories(korvane_asio SYSTEM INTERFACE ${KORVANE_ASIO_HEADERS})
else()
  # Debian's libasio-dev, or wherever a native Windows build's package manager put it.
  find_path(KORVANE_ASIO_INCLUDE_DIR asio.hpp)
  if(NOT KORVANE_ASIO_INCLUDE_DIR)
    message(FATAL_ERROR "asio.hpp is missing: install libasio-dev (standalone Asio)")
  endif()
  target_include_directories(korvane_asio SYSTEM INTERFACE ${KORVANE_ASIO_INCLUDE_DIR})
endif()
if(WIN32)
  # Windows 10 and later: the sockets of Vista's API, which Asio's IPv6 support uses.
  target_compile_definitions(korvane_asio INTERFACE _WIN32_WINNT=0x0A00)
  target_link_libraries(korvane_asio INTERFACE ws2_32 mswsock)
endif()
