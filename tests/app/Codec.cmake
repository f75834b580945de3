velmora_add_test(tst_codecdocuments ${CMAKE_CURRENT_LIST_DIR}/tst_codecdocuments.cpp UI)
