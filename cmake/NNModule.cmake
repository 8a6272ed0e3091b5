# nn_module(NAME DEPENDENCY...) makes the static library nn_NAME from every .cpp below the
# current folder, linked to its dependencies (an interface library while the folder has no sources).
function(nn_module name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(nn_${name} STATIC ${sources})
    target_link_libraries(nn_${name} PUBLIC ${ARGN})
  else()
    add_library(nn_${name} INTERFACE)
    target_link_libraries(nn_${name} INTERFACE ${ARGN})
  endif()
endfunction()
