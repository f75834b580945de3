# Tests that no key or click throws work away.
velmora_add_test(tst_keepwork ${CMAKE_CURRENT_LIST_DIR}/tst_keepwork.cpp UI)
