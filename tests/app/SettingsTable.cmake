# The settings table: what start-up reads and shut-down writes to settings.ini.
velmora_add_test(tst_settingstable ${CMAKE_CURRENT_LIST_DIR}/tst_settingstable.cpp UI)
