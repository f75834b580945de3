# The main window's shell: editing, view and help commands, menu drawer, drops, edge snapping, tray.
target_sources(velmora_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/EdgeSnap.cpp)
target_sources(velmora_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EditCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainShell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TAboutFrm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayIcon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewCommands.cpp)
