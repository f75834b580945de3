# Compiled-in resources of the windows: the tool-bar and menu icons, and the
# same icons drawn at build time as pictures of the sizes the windows use
# (LazyIcon.h picks them), so that start-up parses no SVG file.
include_guard(GLOBAL)

# qt_add_resources on the target, not the .qrc in target_sources: velmora_ui is a
# static library, and the linker would drop a resource object nothing refers to.
# The file list is read from icons.qrc so that file stays the one list of icons.
# An entry may give its resource name as an alias: <file alias="name.svg">file.svg</file>.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/icons/icons.qrc velmora_icon_lines REGEX "<file")
set(velmora_icon_files)
set(velmora_icon_names) # NAME=SVG_FILE for the rasteriser, NAME the resource name without ".svg"
foreach(line IN LISTS velmora_icon_lines)
  string(REGEX REPLACE ".*>(.*)</file>.*" "\\1" icon "${line}")
  set(path ${CMAKE_CURRENT_LIST_DIR}/icons/${icon})
  set(name ${icon})
  if(line MATCHES "alias=\"([^\"]*)\"")
    set_source_files_properties(${path} PROPERTIES QT_RESOURCE_ALIAS ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_1})
  endif()
  list(APPEND velmora_icon_files ${path})
  string(REGEX REPLACE "\\.svg$" "" name "${name}")
  list(APPEND velmora_icon_names "${name}=${path}")
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/icons/icons.qrc)

qt_add_resources(velmora_ui velmora_icons
  PREFIX "/icons"
  BASE ${CMAKE_CURRENT_LIST_DIR}/icons
  FILES ${velmora_icon_files})

# Every icon at 14 and 16 pixels (the main tool bar's buttons leave 14 pixels,
# the tag pages and menus 16); the program's icon also at 32, 64 and 128, the
# sizes the window system is given. Other sizes, those of a screen of a higher
# pixel ratio too, are drawn from the SVG file when asked for.
add_executable(velmora_rasterise_icons ${CMAKE_CURRENT_LIST_DIR}/tools/RasteriseIcons.cpp)
target_link_libraries(velmora_rasterise_icons PRIVATE Qt6::Gui Qt6::Svg)
set(velmora_raster_dir ${CMAKE_BINARY_DIR}/icon-rasters)
set(velmora_raster_files)
foreach(entry IN LISTS velmora_icon_names)
  string(REGEX REPLACE "=.*" "" name "${entry}")
  foreach(side 14 16)
    list(APPEND velmora_raster_files ${velmora_raster_dir}/${name}-${side}.rgba)
  endforeach()
endforeach()
foreach(side 32 64 128)
  list(APPEND velmora_raster_files ${velmora_raster_dir}/app-${side}.rgba)
endforeach()
# A sanitizer build runs the tool too; the libraries' memory kept until exit is no fault of the build.
set(velmora_rasterise ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:velmora_rasterise_icons>)
add_custom_command(OUTPUT ${velmora_raster_files}
  COMMAND ${velmora_rasterise} ${velmora_raster_dir} 14,16 ${velmora_icon_names}
  COMMAND ${velmora_rasterise} ${velmora_raster_dir} 32,64,128 app=${CMAKE_CURRENT_LIST_DIR}/icons/app.svg
  DEPENDS velmora_rasterise_icons ${velmora_icon_files}
  COMMENT "Drawing the icons as pictures"
  VERBATIM)
# Stored as they are: the program reads the pictures in place.
qt_add_resources(velmora_ui velmora_icon_rasters
  PREFIX "/icon-rasters"
  OPTIONS --no-compress
  BASE ${velmora_raster_dir}
  FILES ${velmora_raster_files})
