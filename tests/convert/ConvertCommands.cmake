# The conversion commands in the main window.
velmora_add_test(tst_convertcommands ${CMAKE_CURRENT_LIST_DIR}/tst_convertcommands.cpp UI)
