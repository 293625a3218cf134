# SPDX-License-Identifier: MIT
# Window tests: the real Qt widgets, offscreen unless QT_QPA_PLATFORM says otherwise.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_library(korvane_ui_test_support STATIC ui/window_fixture.cpp ui/waveform_menu_driver.cpp)
target_link_libraries(korvane_ui_test_support PUBLIC korvane_ui korvane_test_support Qt6::Test)
korvane_add_tests(ui LINK korvane_ui_test_support TESTS
  app_icon_test
  memo_test
  program_test
  qt_services_test
  screen_place_test
  shutdown_test
  window_events_test
  window_layout_test)
# The window against the simulated board.
korvane_add_tests(ui NEEDS_SIM LINK korvane_ui_test_support TESTS window_e2e_test)
# The built program as a user starts it; for its stop signals, with its port open.
add_executable(program_probe ui/program_probe.cpp)
target_link_libraries(program_probe PRIVATE korvane_ui)
korvane_add_tests(ui DEPENDS korvane TESTS no_display_test)
korvane_add_tests(ui NEEDS_SIM DEPENDS korvane program_probe TESTS program_signals_test)
foreach(test program_signals_test no_display_test)
  target_compile_definitions(${test} PRIVATE KORVANE_PROGRAM_PATH="$<TARGET_FILE:korvane>")
endforeach()
target_compile_definitions(program_signals_test PRIVATE
  KORVANE_PROBE_PATH="$<TARGET_FILE:program_probe>")

# The waveform tools give the lists that korvane-cli prints.
korvane_add_tests(ui LINK korvane_ui_test_support DEPENDS korvane-cli TESTS waveform_tools_test)
target_compile_definitions(waveform_tools_test PRIVATE KORVANE_CLI_PATH="$<TARGET_FILE:korvane-cli>")

# The built program brings its window up on a real (virtual) X server; one such test at a
# time, so their servers never start and stop side by side.
add_test(NAME window_comes_up_under_xvfb
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/window-check $<TARGET_FILE:korvane>)
set_tests_properties(window_comes_up_under_xvfb PROPERTIES LABELS ui/window_check TIMEOUT 120
  RESOURCE_LOCK x_server)
# The toolkit's own options change neither its caption nor its size.
add_test(NAME window_ignores_the_toolkits_options
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/window-check $<TARGET_FILE:korvane> - -
    -qwindowtitle Foo -qwindowgeometry 300x200)
set_tests_properties(window_ignores_the_toolkits_options PROPERTIES LABELS ui/window_check
  TIMEOUT 120 RESOURCE_LOCK x_server)

# The window's place on screens larger and smaller than it asks for, on X servers of their
# own: a scaled screen too small for the place, the same screen unscaled, a small screen.
foreach(case "2;1600x1200;moves" "1;1600x1200;keeps" "1;800x600;moves")
  list(GET case 0 scale)
  list(GET case 1 screen)
  list(GET case 2 rule)
  add_test(NAME screen_place_at_scale_${scale}_on_${screen}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-xvfb -s "-screen 0 ${screen}x24"
      env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=${scale} KORVANE_SCREEN_CASE=${rule}
      $<TARGET_FILE:screen_place_test>)
  set_tests_properties(screen_place_at_scale_${scale}_on_${screen} PROPERTIES
    LABELS ui/screen_place TIMEOUT 120 RESOURCE_LOCK x_server)
endforeach()

# A screen reader's view of the window over AT-SPI, on an X server and a D-Bus session of its
# own; skipped where no accessibility bus can be had.
add_test(NAME screen_reader_reads_the_window
  COMMAND sh -c [[command -v dbus-run-session >/dev/null ||
      { echo "skipped: no dbus-run-session"; exit 77; }
    exec "$0" dbus-run-session -- "$@"]]
    ${PROJECT_SOURCE_DIR}/scripts/with-xvfb ${PROJECT_SOURCE_DIR}/tests/ui/screen_reader_check.py
    $<TARGET_FILE:korvane> $<TARGET_FILE:korvane-sim>)
set_tests_properties(screen_reader_reads_the_window PROPERTIES LABELS ui/screen_reader
  TIMEOUT 120 SKIP_RETURN_CODE 77 RESOURCE_LOCK x_server)

# scripts/run itself, where it builds: its window comes up with the board on COM20,
# registered in a runtime directory made for this run.
if(PROJECT_BINARY_DIR STREQUAL "${PROJECT_SOURCE_DIR}/build")
  add_test(NAME run_script_brings_the_window_up
    COMMAND sh -c [[dir=$(mktemp -d) && trap 'rm -rf "$dir"' EXIT &&
      XDG_RUNTIME_DIR=$dir "$0" "$1" - "$dir/korvane/COM20"]]
      ${PROJECT_SOURCE_DIR}/scripts/window-check ${PROJECT_SOURCE_DIR}/scripts/run)
  set_tests_properties(run_script_brings_the_window_up PROPERTIES LABELS ui/run_script
    TIMEOUT 600 RUN_SERIAL TRUE)
endif()
