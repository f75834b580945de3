# Cyrillic code tables and the document file codec.
target_sources(velmora_core PRIVATE
  CodeChanger.h CodeChanger.cpp
  FileText.h FileText.cpp)
