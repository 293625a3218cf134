# SPDX-License-Identifier: MIT
# The Win32 window's waveform tools: the generate and import dialogs as native dialogs and
# the preview window, with the GDI plot they share, over the core's models.
add_library(korvane_win32_waveform STATIC
  ${CMAKE_CURRENT_LIST_DIR}/waveform_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/waveform_plot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/waveform_preview.cpp)
target_link_libraries(korvane_win32_waveform PUBLIC korvane_core comctl32 comdlg32 gdi32 user32)
target_compile_definitions(korvane_win32_waveform PUBLIC UNICODE _UNICODE)
