# Cyrillic code tables, the open-path encoding decision and the document file codec.
target_sources(velmora_core PRIVATE
  CodeChanger.h CodeChanger.cpp
  CodePages.h CodePages.cpp CodePageTables.cpp
  EncodingGuess.h EncodingGuess.cpp RussianBigrams.cpp
  FileText.h FileText.cpp)
