# velmora_add_test(name source... [UI]): one Qt Test executable registered with
# CTest. UI tests link the widget library and run on the offscreen platform.
# The tests' own runtime, data and configuration folders, as a desktop
# session would give them: Qt warns at every start without a runtime folder,
# and the file-type commands write desktop entries and MIME associations into
# the data and configuration folders, never the real user's.
set(VELMORA_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
set(VELMORA_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
file(MAKE_DIRECTORY ${VELMORA_TEST_RUNTIME_DIR} ${VELMORA_TEST_HOME}/data ${VELMORA_TEST_HOME}/config)
file(CHMOD ${VELMORA_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

function(velmora_add_test name)
  cmake_parse_arguments(ARG "UI" "" "" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(ARG_UI)
    target_link_libraries(${name} PRIVATE velmora_ui velmora_testsupport Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE velmora_core Qt6::Test)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu;VELMORA_SOURCE_DIR=${PROJECT_SOURCE_DIR};XDG_RUNTIME_DIR=${VELMORA_TEST_RUNTIME_DIR};XDG_DATA_HOME=${VELMORA_TEST_HOME}/data;XDG_CONFIG_HOME=${VELMORA_TEST_HOME}/config"
    TIMEOUT 300)
endfunction()
