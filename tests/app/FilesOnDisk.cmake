# Files the program reads at start-up and files other programs change.
velmora_add_test(tst_autocompletelist ${CMAKE_CURRENT_LIST_DIR}/tst_autocompletelist.cpp)
velmora_add_test(tst_startupfiles ${CMAKE_CURRENT_LIST_DIR}/tst_startupfiles.cpp UI)
velmora_add_test(tst_diskwatch ${CMAKE_CURRENT_LIST_DIR}/tst_diskwatch.cpp UI)
