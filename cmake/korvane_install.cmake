# SPDX-License-Identifier: MIT
# Install helpers, called beside the targets they install.

# korvane_install_man_page(PAGE): installs the manual page PAGE (<name>.<section>) into its
# section's folder. Its roff source is PAGE.in beside the calling CMakeLists, with the
# project's @PROJECT_VERSION@ and @KORVANE_RELEASE_DATE@; it is installed compressed as
# Debian wants it (gzip -9n: no name, no time stamp, so every build gives the same bytes).
function(korvane_install_man_page page)
  string(REGEX MATCH "[1-9]$" section ${page})
  set(configured ${CMAKE_CURRENT_BINARY_DIR}/${page})
  set(compressed ${configured}.gz)
  configure_file(${page}.in ${configured} @ONLY)
  add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9n -c ${configured} > ${compressed}
    DEPENDS ${configured}
    VERBATIM)
  add_custom_target(man-${page} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

# korvane_install_program(TARGET): installs the program TARGET and its manual page TARGET.1
# (source TARGET.1.in beside the calling CMakeLists), and lists it among the programs that
# the AppStream entry says the package provides. A Windows program goes into the install
# folder itself, beside its read-me, and has no manual page.
function(korvane_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(NOT WIN32)
    korvane_install_man_page(${target}.1)
  endif()
  set_property(GLOBAL APPEND PROPERTY KORVANE_PROGRAMS ${target})
endfunction()
