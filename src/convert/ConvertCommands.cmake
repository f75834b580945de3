# The conversion commands, their menus and the two transformation frames.
target_sources(velmora_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TransformFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConvertCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/ConvertCommands.cpp)
