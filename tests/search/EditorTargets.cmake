# Tests of the search engines working on the editor control.
velmora_add_test(tst_editorreplaceall ${CMAKE_CURRENT_LIST_DIR}/tst_editorreplaceall.cpp UI)
