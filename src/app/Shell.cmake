# Main window, documents, settings.
target_sources(velmora_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AutoCompleteList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColorValue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ErrorLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontValue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.cpp)
target_sources(velmora_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ActionList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColorMapping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandModules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocTabs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HighlighterUse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/History.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardLocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtDialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TEditFrm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Tmainfrm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VelmoraApplication.cpp)
