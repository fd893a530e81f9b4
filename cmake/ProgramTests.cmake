# Every program (and every vuxdb command) keeps the same command-line
# conventions: --help, --version, exit 64 on wrong arguments.
# Under test the reset utility can never reach the real restart, and a
# window that opened by mistake would make the check time out.
set(VUX_PROGRAM_CHECKS vux zorvik vuxprint vuxdb "vuxdb:demo" "vuxdb:dump" "vuxdb:create")
foreach(check IN LISTS VUX_PROGRAM_CHECKS)
  string(REPLACE ":" ";" words ${check})
  list(GET words 0 program)
  if(NOT TARGET ${program})
    continue()
  endif()
  list(LENGTH words count)
  set(command "")
  if(count GREATER 1)
    list(GET words 1 command)
  endif()
  string(REPLACE ":" "_" test_name ${check})
  add_test(NAME conventions.${test_name}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-program.sh ${PROJECT_VERSION}
                   $<TARGET_FILE:${program}> ${command})
  set_tests_properties(conventions.${test_name} PROPERTIES TIMEOUT 120
                       ENVIRONMENT "VUX_NO_RESTART=1;QT_QPA_PLATFORM=offscreen")
endforeach()
