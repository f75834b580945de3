# Own controls: the menu drawer.
target_sources(velmora_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ItemDrawer.h
  ${CMAKE_CURRENT_LIST_DIR}/ItemDrawer.cpp)
