# Which document is active and whether it is saved: tabs, titles, status panels, help.
velmora_add_test(tst_docstate ${CMAKE_CURRENT_LIST_DIR}/tst_docstate.cpp UI)
# The program folder as the build makes it.
target_compile_definitions(tst_docstate PRIVATE VELMORA_PROGRAM_DIR="${VELMORA_PROGRAM_DIR}")
add_dependencies(tst_docstate program_folder)
