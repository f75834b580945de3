# Menus that list entries after their fixed items: recent files, add-on folders.
target_sources(velmora_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FolderEntries.cpp)
target_sources(velmora_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FolderMenu.cpp)
