# Menus and tool bars that subsystems fill together; commands that know their sender.
velmora_add_test(tst_contributions ${CMAKE_CURRENT_LIST_DIR}/tst_contributions.cpp UI)
