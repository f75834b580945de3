# Tests of the pure conversion routines.
velmora_add_test(tst_casetools tst_casetools.cpp)
velmora_add_test(tst_linetools tst_linetools.cpp)
velmora_add_test(tst_translit tst_translit.cpp)
velmora_add_test(tst_htmltext tst_htmltext.cpp)
velmora_add_test(tst_numbers tst_numbers.cpp)
velmora_add_test(tst_transfercoders tst_transfercoders.cpp)
velmora_add_test(tst_conversionfuzz tst_conversionfuzz.cpp)
