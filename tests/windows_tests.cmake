# SPDX-License-Identifier: MIT
# The Windows build's tests: the core's unit tests that need no Linux board process, the
# serial tests against a board that korvane-pty-board holds on the Linux side, and the tests
# of the Win32 pieces. scripts/test runs them under wine; see the README.
set(KORVANE_LINUX_BUILD "" CACHE PATH
  "The Linux build folder, whose korvane-sim and tests/wine tools the tests under wine use")
set(KORVANE_WINE_TOOLS ${KORVANE_LINUX_BUILD}/tests/wine)

find_package(GTest QUIET)
if(NOT GTest_FOUND)
  # Debian ships GoogleTest as source only for cross builds; it builds with the tests.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
include(GoogleTest)

# The 64-bit test programs start straight under wine's 64-bit loader: Debian's "wine" goes
# through the 32-bit one where that is installed (the installer needs it), and a 32-bit
# process refuses the 64-bit library preloaded below with a message of its own.
find_program(KORVANE_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH
  DOC "Wine's loader for 64-bit programs")
if(NOT KORVANE_WINE64)
  set(KORVANE_WINE64 wine)
endif()
if(KORVANE_LINUX_BUILD)
  # Wine's serial code needs the modem-line requests that a pseudo-terminal refuses.
  set(CMAKE_CROSSCOMPILING_EMULATOR env
    LD_PRELOAD=${KORVANE_WINE_TOOLS}/libkorvane_modem_lines_shim.so ${KORVANE_WINE64})
endif()

add_library(korvane_test_support STATIC
  support/headless_services.cpp
  support/pty_peer.cpp
  support/port_codes_win32.cpp
  support/pty_peer_win32.cpp
  support/wire_mark.cpp
  windows/wine.cpp)
target_link_libraries(korvane_test_support PUBLIC korvane_core GTest::gtest ws2_32)
target_compile_definitions(korvane_test_support PRIVATE
  KORVANE_PTY_BOARD="${KORVANE_WINE_TOOLS}/korvane-pty-board")

set(KORVANE_WINDOWS_TESTS
  unit/com_port_input_test.cpp
  unit/com_port_test.cpp
  unit/command_sender_test.cpp
  unit/debug_console_test.cpp
  unit/decimal_number_test.cpp
  unit/frequency_sweep_test.cpp
  unit/reply_receiver_test.cpp
  unit/setting_commands_test.cpp
  unit/start_up_test.cpp
  unit/waveform_check_test.cpp
  unit/waveform_dialog_model_test.cpp
  unit/waveform_plot_test.cpp
  unit/waveform_shapes_test.cpp
  unit/waveform_upload_test.cpp
  unit/window_layout_table_test.cpp
  unit/window_model_test.cpp
  windows/com_port_win32_test.cpp
  windows/port_doctor_win32_test.cpp
  windows/waveform_file_win32_test.cpp)
foreach(source ${KORVANE_WINDOWS_TESTS})
  get_filename_component(name ${source} NAME_WE)
  get_filename_component(folder ${source} DIRECTORY)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE korvane_test_support GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES LABELS ${folder}/${name} TIMEOUT 120)
endforeach()
target_link_libraries(port_doctor_win32_test PRIVATE korvane_session)

# korvane-cli.exe against korvane-sim, the Linux program, through a COM name of the prefix.
if(KORVANE_LINUX_BUILD)
  add_test(NAME cli_under_wine
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wine/cli_under_wine ${KORVANE_WINE64} $<TARGET_FILE:korvane-cli>
      ${KORVANE_LINUX_BUILD}/sim/korvane-sim ${KORVANE_WINE_TOOLS}/libkorvane_modem_lines_shim.so)
  set_tests_properties(cli_under_wine PROPERTIES LABELS wine/cli_under_wine TIMEOUT 120)
endif()

# Drives a program's window from outside as a user does (tests/windows/window_driver.cpp).
add_executable(korvane-window-driver windows/window_driver.cpp)

# The installer that CPack makes from this build, in a fresh wine prefix of its own: a silent
# install, the programs started, a silent uninstall, nothing left. The window needs an X
# server: wine's null display driver cannot make one.
if(KORVANE_LINUX_BUILD)
  set(KORVANE_WITH_XVFB ${PROJECT_SOURCE_DIR}/scripts/with-xvfb)
  add_test(NAME installer_under_wine
    COMMAND ${KORVANE_WITH_XVFB} ${CMAKE_CURRENT_SOURCE_DIR}/wine/installer_under_wine
      ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
      $<TARGET_FILE:korvane-window-driver>)
  set_tests_properties(installer_under_wine PROPERTIES LABELS wine/installer_under_wine
    TIMEOUT 180)
endif()

# korvane.exe end to end against korvane-sim, driven from outside.
if(KORVANE_LINUX_BUILD AND TARGET korvane)
  add_test(NAME window_under_wine
    COMMAND ${KORVANE_WITH_XVFB} ${CMAKE_CURRENT_SOURCE_DIR}/wine/window_under_wine
      ${KORVANE_WINE64} $<TARGET_FILE:korvane> $<TARGET_FILE:korvane-window-driver>
      ${KORVANE_LINUX_BUILD}/sim/korvane-sim ${KORVANE_WINE_TOOLS}/libkorvane_modem_lines_shim.so
      ${PROJECT_VERSION})
  set_tests_properties(window_under_wine PROPERTIES LABELS wine/window_under_wine TIMEOUT 240)
endif()

# The Win32 window with its native controls, under the X server that scripts/test-windows
# gives wine. The tests send real input, so no other test that does may run beside them.
if(KORVANE_WIN32_WINDOW)
  add_executable(main_window_win32_test windows/main_window_win32_test.cpp)
  target_link_libraries(main_window_win32_test PRIVATE korvane_win32 korvane_resources
    korvane_test_support GTest::gtest_main oleacc)
  gtest_discover_tests(main_window_win32_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS windows/main_window_win32_test TIMEOUT 120 RESOURCE_LOCK wine_input)
  # The memo's waveform menu, the dialogs and the preview, driven through their real
  # controls; they take the focus and the active window, so they keep the same lock.
  add_executable(waveform_tools_win32_test windows/waveform_tools_win32_test.cpp)
  target_link_libraries(waveform_tools_win32_test PRIVATE korvane_win32 korvane_resources
    korvane_test_support GTest::gtest_main)
  gtest_discover_tests(waveform_tools_win32_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS windows/waveform_tools_win32_test TIMEOUT 120 RESOURCE_LOCK wine_input)
endif()
