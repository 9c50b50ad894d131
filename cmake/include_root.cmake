# Each library is reached through an include root of its own that holds only
# its folder: <build>/include_roots/<name>/<name> is a link to the source
# folder, so code still names headers by folder ("calc/calculate.hpp"), but a
# target sees only the folders of the libraries it links. A layer that
# includes one above it, or a library it does not link, does not build.
#
#   orifice_include_root(target [NAME name] [HEADERS header...])
#
# NAME is the folder's name in include paths (default: the current source
# folder's). HEADERS (paths below the current source folder) gives a library
# that lives inside another's folder a root of its own,
# <build>/include_roots/<target>/<name>/<header>, that holds links to those
# headers alone: what links it sees them and no other header of that folder.
function(orifice_include_root target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME" "HEADERS")
  if(arg_NAME)
    set(name ${arg_NAME})
  else()
    get_filename_component(name ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  if(arg_HEADERS)
    set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
    file(REMOVE_RECURSE ${root})
    foreach(header IN LISTS arg_HEADERS)
      get_filename_component(folder ${root}/${name}/${header} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${name}/${header} SYMBOLIC)
    endforeach()
  else()
    set(root ${CMAKE_BINARY_DIR}/include_roots/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
