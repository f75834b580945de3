# Search engines: editor search, template search, search in files, histories.
pkg_check_modules(PCRE2_16 REQUIRED IMPORTED_TARGET GLOBAL libpcre2-16)
target_sources(velmora_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SearchErrors.h
  ${CMAKE_CURRENT_LIST_DIR}/EditorSearch.h
  ${CMAKE_CURRENT_LIST_DIR}/EditorSearch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemplateSearch.h
  ${CMAKE_CURRENT_LIST_DIR}/TemplateSearch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchInFiles.h
  ${CMAKE_CURRENT_LIST_DIR}/SearchInFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchHistory.h
  ${CMAKE_CURRENT_LIST_DIR}/SearchHistory.cpp)
target_link_libraries(velmora_core PUBLIC PkgConfig::PCRE2_16)
