# Search dialogs and commands: find, replace, confirmation, go to line and
# the search-in-files window.
target_sources(velmora_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SearchRecord.h
  ${CMAKE_CURRENT_LIST_DIR}/EditorTargets.h
  ${CMAKE_CURRENT_LIST_DIR}/EditorTargets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TFindDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/TFindDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TConfirmReplaceDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/TConfirmReplaceDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGoToLineDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/TGoToLineDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TFR_Form.h
  ${CMAKE_CURRENT_LIST_DIR}/TFR_Form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/SearchCommands.cpp)
