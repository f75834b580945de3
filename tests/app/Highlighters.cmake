# Tests of the highlighters and their registry.
foreach(test tst_highlighters tst_lexerrobustness)
  if(TARGET velmora_testsupport)
    velmora_add_test(${test} ${test}.cpp UI)
  else()
    add_executable(${test} ${test}.cpp)
    target_include_directories(${test} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${test} PRIVATE velmora_ui Qt6::Test)
    add_test(NAME ${test} COMMAND ${test})
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endif()
endforeach()
