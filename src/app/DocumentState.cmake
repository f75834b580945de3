# What shows which document is active and whether it is saved.
target_sources(velmora_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DocumentIndicators.cpp)
