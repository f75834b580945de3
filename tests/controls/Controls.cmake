# Own controls: the menu drawer.
if(TARGET velmora_testsupport)
  velmora_add_test(tst_itemdrawer ${CMAKE_CURRENT_LIST_DIR}/tst_itemdrawer.cpp UI)
else()
  # The shared UI fixture is not built yet; this test needs nothing of it.
  add_executable(tst_itemdrawer ${CMAKE_CURRENT_LIST_DIR}/tst_itemdrawer.cpp)
  target_link_libraries(tst_itemdrawer PRIVATE velmora_ui Qt6::Test)
  add_test(NAME tst_itemdrawer COMMAND tst_itemdrawer)
  set_tests_properties(tst_itemdrawer PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endif()
