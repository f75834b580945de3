# Menus that list entries after their fixed items: folder entries and the menu drawn from them.
velmora_add_test(tst_foldermenu ${CMAKE_CURRENT_LIST_DIR}/tst_foldermenu.cpp UI)
