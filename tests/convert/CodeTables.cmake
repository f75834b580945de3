# Code tables, the Windows-1251 table and the document file codec; the first
# two check the published code pages against the C library's iconv.
velmora_add_test(tst_cp1251 tst_cp1251.cpp)
velmora_add_test(tst_codechanger tst_codechanger.cpp)
velmora_add_test(tst_filetext tst_filetext.cpp)
velmora_add_test(tst_encodingguess tst_encodingguess.cpp)
