# The highlighters, their registry and the link opener.
target_sources(velmora_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AttributeTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeneralLexer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HighlighterRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LexerVariants.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinkOpener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OwnLexer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OwnLexers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScintillaLexer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UriLexer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AttributeTable.h
  ${CMAKE_CURRENT_LIST_DIR}/GeneralLexer.h
  ${CMAKE_CURRENT_LIST_DIR}/HighlighterRegistry.h
  ${CMAKE_CURRENT_LIST_DIR}/LexScan.h
  ${CMAKE_CURRENT_LIST_DIR}/LexerVariants.h
  ${CMAKE_CURRENT_LIST_DIR}/LinkOpener.h
  ${CMAKE_CURRENT_LIST_DIR}/OwnLexer.h
  ${CMAKE_CURRENT_LIST_DIR}/OwnLexers.h
  ${CMAKE_CURRENT_LIST_DIR}/ScintillaLexer.h
  ${CMAKE_CURRENT_LIST_DIR}/TokenStyle.h
  ${CMAKE_CURRENT_LIST_DIR}/UriLexer.h)
