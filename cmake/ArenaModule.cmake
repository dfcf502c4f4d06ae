# arena_module(NAME DIR DEPS...) builds every .cpp in DIR into a static library NAME that links DEPS.
# Modules are folders; a new file in a folder needs no edit here.
#
# A module sees its own headers and those of the modules it links, and no others: its include path is
# not the source tree but a folder of links to DIR's headers (build/include/NAME/DIR/*.h), passed on
# to whatever links it. Including a header of a module the target does not link fails to compile.
function(arena_module name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  arena_module_headers(${name} ${dir})
  target_link_libraries(${name} PUBLIC ${ARGN} PRIVATE arena_warnings)
endfunction()

# arena_module_headers(NAME DIR) gives target NAME the include folder of links to DIR's headers.
function(arena_module_headers name dir)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h ${CMAKE_SOURCE_DIR}/${dir}/*.inl)
  # Made afresh at every configure, so a removed header leaves no link behind.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${dir})
  foreach(header IN LISTS headers)
    get_filename_component(file ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${dir}/${file} SYMBOLIC)
  endforeach()
  target_include_directories(${name} PUBLIC ${root})
endfunction()
