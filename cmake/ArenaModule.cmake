# arena_module(NAME DIR DEPS...) builds every .cpp under DIR into a static library NAME.
# Modules are folders; a new file in a folder needs no edit here.
function(arena_module name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN} PRIVATE arena_warnings)
endfunction()
