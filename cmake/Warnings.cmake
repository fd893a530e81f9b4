# Errors for what the compiler warns about in the project's own code.
#
# Every library and program defined under src/, apps/, tests/, bench/ and
# fuzz/ gets them; targets of other projects (imported ones, or sources
# fetched into the build folder) never do.
#  - An ignored Status or Result (both [[nodiscard]]) is always an error.
#  - With VUX_WERROR (the test build and CI) every warning is.

vux_targets_below(${CMAKE_SOURCE_DIR} vux_all_targets)
foreach(target IN LISTS vux_all_targets)
  get_target_property(type ${target} TYPE)
  get_target_property(dir ${target} SOURCE_DIR)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    continue()
  endif()
  if(NOT dir MATCHES "^${CMAKE_SOURCE_DIR}/(src|apps|tests|bench|fuzz)(/|$)")
    continue()
  endif()
  target_compile_options(${target} PRIVATE -Werror=unused-result)
  if(VUX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endforeach()
