# The pure conversion routines of the text-conversion commands.
target_sources(velmora_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CaseTools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LineTools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Translit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HtmlText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Numbers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferCoders.cpp)
