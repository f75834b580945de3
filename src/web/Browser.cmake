# The browser control: a module loaded at run time, beside the executable.
target_sources(velmora_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BrowserView.cpp)
target_compile_definitions(velmora_ui PRIVATE VELMORA_MODULE_DIR="${VELMORA_PROGRAM_DIR}")
add_library(velmora-browser MODULE ${CMAKE_CURRENT_LIST_DIR}/BrowserModule.cpp)
set_target_properties(velmora-browser PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${VELMORA_PROGRAM_DIR})
target_link_libraries(velmora-browser PRIVATE Qt6::WebEngineWidgets)
add_dependencies(velmora_ui velmora-browser)
