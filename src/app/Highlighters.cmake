include(${CMAKE_CURRENT_LIST_DIR}/highlighters/Highlighters.cmake)
