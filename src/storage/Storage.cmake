# Files on disk: the one file writer, path bytes, regular-file checks and the
# program folder's lock.
target_sources(velmora_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NativePath.h
  ${CMAKE_CURRENT_LIST_DIR}/NativePath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileWriter.h
  ${CMAKE_CURRENT_LIST_DIR}/FileWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileAccess.h
  ${CMAKE_CURRENT_LIST_DIR}/FileAccess.cpp)
