# Compiled-in resources of the windows: the tool-bar and menu icons.
include_guard(GLOBAL)

# qt_add_resources on the target, not the .qrc in target_sources: velmora_ui is a
# static library, and the linker would drop a resource object nothing refers to.
# The file list is read from icons.qrc so that file stays the one list of icons.
# An entry may give its resource name as an alias: <file alias="name.svg">file.svg</file>.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/icons/icons.qrc velmora_icon_lines REGEX "<file")
set(velmora_icon_files)
foreach(line IN LISTS velmora_icon_lines)
  string(REGEX REPLACE ".*>(.*)</file>.*" "\\1" icon "${line}")
  set(path ${CMAKE_CURRENT_LIST_DIR}/icons/${icon})
  if(line MATCHES "alias=\"([^\"]*)\"")
    set_source_files_properties(${path} PROPERTIES QT_RESOURCE_ALIAS ${CMAKE_MATCH_1})
  endif()
  list(APPEND velmora_icon_files ${path})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/icons/icons.qrc)

qt_add_resources(velmora_ui velmora_icons
  PREFIX "/icons"
  BASE ${CMAKE_CURRENT_LIST_DIR}/icons
  FILES ${velmora_icon_files})
