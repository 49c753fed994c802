# Each library of src/ shows only its own headers to the targets that link it: the headers in
# its source list are linked into a folder of their own under the build tree, in the same
# relative places as under src/ (so "platform/win32/kernel32.h" stays the include), and that
# folder is the library's PUBLIC include directory. A file therefore finds a header only when
# its target links the library that lists it. Headers under a detail/ folder are the library's
# own business: they go in a second folder, PRIVATE to the library, which its tests reach by
# linking <library>_detail.
#
# glisk_expose_headers(<library>) runs when the calling CMakeLists.txt has been read, so
# sources added later with target_sources() are covered too.

function(glisk_expose_headers target)
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY \"${CMAKE_CURRENT_SOURCE_DIR}\"
      CALL _glisk_stage_headers \"${target}\" \"${CMAKE_CURRENT_SOURCE_DIR}\")")
endfunction()

function(_glisk_stage_headers target sourceDir)
  set(public ${CMAKE_BINARY_DIR}/include/${target})
  set(detail ${CMAKE_BINARY_DIR}/include/${target}-detail)
  file(REMOVE_RECURSE ${public} ${detail})
  file(MAKE_DIRECTORY ${public} ${detail})
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.h$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${sourceDir} NORMALIZE
      OUTPUT_VARIABLE absolute)
    cmake_path(RELATIVE_PATH absolute BASE_DIRECTORY ${CMAKE_SOURCE_DIR}/src
      OUTPUT_VARIABLE relative)
    if(relative MATCHES "/detail/")
      set(root ${detail})
    else()
      set(root ${public})
    endif()
    cmake_path(GET relative PARENT_PATH folder)
    file(MAKE_DIRECTORY ${root}/${folder})
    file(CREATE_LINK ${absolute} ${root}/${relative} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${public}>
    PRIVATE $<BUILD_INTERFACE:${detail}>)
  if(NOT TARGET ${target}_detail)
    add_library(${target}_detail INTERFACE)
    target_include_directories(${target}_detail INTERFACE ${detail})
    target_link_libraries(${target}_detail INTERFACE ${target})
  endif()
endfunction()
