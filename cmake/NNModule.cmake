# nn_module(NAME DEPENDENCY... [EXCEPT FOLDER...]) makes the static library nn_NAME from every .cpp
# below the current folder but those under the EXCEPT folders (which build as libraries of their
# own), linked to its dependencies (an interface library while the folder has no sources).
function(nn_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCEPT")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(folder IN LISTS arg_EXCEPT)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  if(sources)
    add_library(nn_${name} STATIC ${sources})
    target_link_libraries(nn_${name} PUBLIC ${arg_UNPARSED_ARGUMENTS})
  else()
    add_library(nn_${name} INTERFACE)
    target_link_libraries(nn_${name} INTERFACE ${arg_UNPARSED_ARGUMENTS})
  endif()
endfunction()
