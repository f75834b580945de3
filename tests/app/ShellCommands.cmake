# Tests of the main window's shell: its commands, its window behaviour and edge snapping.
velmora_add_test(tst_shellsnap ${CMAKE_CURRENT_LIST_DIR}/tst_shellsnap.cpp)
velmora_add_test(tst_shellcommands ${CMAKE_CURRENT_LIST_DIR}/tst_shellcommands.cpp UI)
velmora_add_test(tst_shellwindow ${CMAKE_CURRENT_LIST_DIR}/tst_shellwindow.cpp UI)
