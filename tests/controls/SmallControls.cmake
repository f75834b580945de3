# Own controls: drop-accepting boxes, folder dialog, tool-tip window.
velmora_add_test(tst_smallcontrols ${CMAKE_CURRENT_LIST_DIR}/tst_smallcontrols.cpp UI)
