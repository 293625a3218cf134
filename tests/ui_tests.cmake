# Window tests: the real Qt widgets, offscreen unless QT_QPA_PLATFORM says otherwise.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_library(korvane_ui_test_support STATIC ui/window_fixture.cpp)
target_link_libraries(korvane_ui_test_support PUBLIC korvane_ui korvane_test_support Qt6::Test)
korvane_add_tests(ui ui korvane_ui_test_support)
