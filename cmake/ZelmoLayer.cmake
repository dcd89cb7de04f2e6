# The app is cut into layers, each a shared library that links only the
# layers below it. A layer compiles against an include tree of its own
# (<build>/layers/<layer>/) that holds links to its own headers only; the
# trees of the layers it uses come with them. So a header of a higher layer
# is not found, and an include of one fails to compile; --no-undefined makes
# a call into a higher layer fail to link as well.

set(ZELMO_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

# zelmo_layer(<name> [TOP] SOURCES <files...> [USES <layers...>]
#             [PUBLIC_LIBS <targets...>] [PRIVATE_LIBS <targets...>])
# makes the library zelmo_<name> from the files (paths relative to src/app).
# The TOP layer may include anything and compiles against src/app itself.
function(zelmo_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 L "TOP" "" "SOURCES;USES;PUBLIC_LIBS;PRIVATE_LIBS")
  set(target zelmo_${name})
  set(root ${ZELMO_LAYER_ROOT}/${name})
  # Made anew at every configure, so a removed header leaves no link behind.
  file(REMOVE_RECURSE ${root})
  set(sources)
  foreach(file ${L_SOURCES})
    list(APPEND sources ${ZELMO_APP_DIR}/${file})
    if(NOT L_TOP AND file MATCHES "\\.h$")
      get_filename_component(dir ${root}/${file} DIRECTORY)
      file(MAKE_DIRECTORY ${dir})
      file(CREATE_LINK ${ZELMO_APP_DIR}/${file} ${root}/${file} SYMBOLIC)
    endif()
  endforeach()
  add_library(${target} SHARED ${sources})
  # A layer of headers alone still links (moc's code is C++).
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
  if(L_TOP)
    target_include_directories(${target} PUBLIC ${ZELMO_APP_DIR})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
  list(TRANSFORM L_USES PREPEND zelmo_ OUTPUT_VARIABLE used)
  target_link_libraries(${target} PUBLIC ${used} ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  target_link_options(${target} PRIVATE -Wl,--no-undefined)

  # An existing build tree does not run moc for a newly added header (its
  # timestamp only depends on the files moc saw before): when the list of
  # files changes, the timestamp goes and moc runs again.
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(REPLACE ";" "\n" source_list "${sources}")
  set(old_list)
  if(EXISTS ${list_file})
    file(READ ${list_file} old_list)
  endif()
  if(NOT "${old_list}" STREQUAL "${source_list}")
    file(WRITE ${list_file} "${source_list}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZELMO_LAYERS ${name})
  set_property(GLOBAL PROPERTY ZELMO_LAYER_USES_${name} ${L_USES})
endfunction()

# The files of the folders, relative to src/app, less those of EXCEPT.
function(zelmo_layer_files out)
  cmake_parse_arguments(PARSE_ARGV 1 L "" "" "DIRS;EXCEPT")
  set(files)
  foreach(dir ${L_DIRS})
    file(GLOB found RELATIVE ${ZELMO_APP_DIR} CONFIGURE_DEPENDS
      ${ZELMO_APP_DIR}/${dir}/*.cpp ${ZELMO_APP_DIR}/${dir}/*.h)
    list(APPEND files ${found})
  endforeach()
  if(L_EXCEPT)
    list(REMOVE_ITEM files ${L_EXCEPT})
  endif()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Every include tree a layer compiles against: its own and, through the
# layers it uses, theirs.
function(zelmo_layer_include_roots name out)
  set(roots ${ZELMO_LAYER_ROOT}/${name})
  get_property(uses GLOBAL PROPERTY ZELMO_LAYER_USES_${name})
  foreach(used ${uses})
    zelmo_layer_include_roots(${used} below)
    list(APPEND roots ${below})
  endforeach()
  list(REMOVE_DUPLICATES roots)
  set(${out} ${roots} PARENT_SCOPE)
endfunction()
