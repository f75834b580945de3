velmora_add_test(tst_filewriter ${CMAKE_CURRENT_LIST_DIR}/tst_filewriter.cpp)
velmora_add_test(tst_savefailures ${CMAKE_CURRENT_LIST_DIR}/tst_savefailures.cpp UI)
