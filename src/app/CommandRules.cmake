# The enabling rules that commands share.
target_sources(velmora_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CommandRules.cpp)
