# Tests of the search commands, their dialogs and the search-in-files window.
velmora_add_test(tst_searchcommands ${CMAKE_CURRENT_LIST_DIR}/tst_searchcommands.cpp UI)
velmora_add_test(tst_searchinfilesform ${CMAKE_CURRENT_LIST_DIR}/tst_searchinfilesform.cpp UI)
