# Tests of the highlighters and their registry.
if(TARGET velmora_testsupport)
  velmora_add_test(tst_highlighters tst_highlighters.cpp UI)
else()
  add_executable(tst_highlighters tst_highlighters.cpp)
  target_include_directories(tst_highlighters PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(tst_highlighters PRIVATE velmora_ui Qt6::Test)
  add_test(NAME tst_highlighters COMMAND tst_highlighters)
  set_tests_properties(tst_highlighters PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endif()
