# Tests of the search engines.
velmora_add_test(tst_editorsearch tst_editorsearch.cpp)
velmora_add_test(tst_templatesearch tst_templatesearch.cpp)
velmora_add_test(tst_searchinfiles tst_searchinfiles.cpp)
velmora_add_test(tst_searchhistory tst_searchhistory.cpp)
