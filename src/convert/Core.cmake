# The Windows-1251 table and UTF-8 recognition.
target_sources(velmora_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Cp1251.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Utf8Check.cpp)
