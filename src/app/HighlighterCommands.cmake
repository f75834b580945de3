# The highlighter commands and their drop-down menu.
target_sources(velmora_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/HighlighterCommands.cpp)
