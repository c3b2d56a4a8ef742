# The action type registry and the settings side of the 25 action types, one file per group.
add_library(tavractions STATIC
  objects.cpp
  act_shell.cpp
  page_common.cpp
  page_shell.cpp
  act_internet.cpp
  act_text.cpp
  act_window.cpp
  act_display.cpp
  act_multimedia.cpp
  act_system.cpp
  page_value.cpp
  page_internet.cpp
  page_text.cpp
  page_window.cpp
  page_display.cpp
  page_multimedia.cpp
  page_system.cpp)
# Users include "actions/objects.h".
target_include_directories(tavractions PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tavractions PUBLIC tavractions_tools tavrstore tavrin_help tavrin_delay_version user32 comdlg32 shell32 ole32 PRIVATE tavrin_product)
