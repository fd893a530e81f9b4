# Include folders per module: a module's code reaches the headers of the
# modules it links and no others, and a header meant only for the module's
# own .cpp files is not exported at all.
#
#   vux_module_headers(<target> [INTERNAL <header>...])
#
# Headers are still included as "<folder>/<name>.h". The build folder
# holds, per module, one folder of links to its exported headers (given to
# the modules that link it) and one link to its whole source folder (for its
# own files). A header not listed as INTERNAL is exported, so a new header
# works at once; list it once it is meant for the module alone (a header
# that an exported one includes must stay exported). Tests, benchmarks and
# fuzz targets look inside and see every header (vux_white_box_targets).

function(vux_module_headers target)
  cmake_parse_arguments(ARG "" "" "INTERNAL" ${ARGN})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(exported ${CMAKE_BINARY_DIR}/include/${target})
  set(own ${CMAKE_BINARY_DIR}/include-own/${target})
  file(REMOVE_RECURSE ${exported} ${own})
  file(MAKE_DIRECTORY ${exported}/${folder} ${own})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    if(NOT name IN_LIST ARG_INTERNAL)
      file(CREATE_LINK ${header} ${exported}/${folder}/${name} SYMBOLIC)
    endif()
  endforeach()
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${own}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${exported})
  else()
    target_include_directories(${target} PUBLIC ${exported} PRIVATE ${own})
  endif()
endfunction()

# Every target defined under tests/, bench/ and fuzz/ sees every header of src/.
function(vux_white_box_targets)
  vux_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(dir ${target} SOURCE_DIR)
    if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" AND
       dir MATCHES "^${CMAKE_SOURCE_DIR}/(tests|bench|fuzz)(/|$)")
      target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    endif()
  endforeach()
endfunction()

# The targets defined in `dir` and the folders below it.
function(vux_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vux_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
