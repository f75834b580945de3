# Own controls: drop-accepting list and text boxes, folder dialog, tool-tip window.
target_sources(velmora_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KestrinControls.h
  ${CMAKE_CURRENT_LIST_DIR}/KestrinControls.cpp)
