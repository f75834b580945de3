# Tests of the highlighter commands and their drop-down menu.
velmora_add_test(tst_highlightercommands ${CMAKE_CURRENT_LIST_DIR}/tst_highlightercommands.cpp UI)
