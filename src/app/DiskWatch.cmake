# Files on disk changed by other programs: stamps and the watcher that asks.
target_sources(velmora_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FileStamp.cpp)
target_sources(velmora_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DiskWatch.cpp)
