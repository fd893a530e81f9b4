# Installation and the three Debian packages. Each file belongs to one
# component and each component is one package:
#   vux        the program, its resources, desktop entry, icon, manual page
#   zorvik     the reset utility alone (it shares nothing with vux)
#   tools      "vux-tools": vuxdb and vuxprint, no Qt needed
# scripts/package.sh makes the packages; scripts/test.sh unpacks and tries them.

# `install` and cpack take what is built; scripts/package.sh builds the
# programs first, so packing never waits for the tests to compile.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(VUX_SHARE ${CMAKE_INSTALL_DATADIR})
set(VUX_ICONS ${VUX_SHARE}/icons/hicolor/scalable/apps)

function(vux_install_program target component)
  if(TARGET ${target})
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  endif()
endfunction()
vux_install_program(vux vux)
vux_install_program(zorvik zorvik)
vux_install_program(vuxdb tools)
vux_install_program(vuxprint tools)

# Demo printer definitions, templates and the help file, read by `vuxdb demo`.
install(DIRECTORY resources/demo DESTINATION ${VUX_INSTALL_RESOURCEDIR} COMPONENT vux)

foreach(program vux zorvik)
  install(FILES resources/desktop/${program}.desktop DESTINATION ${VUX_SHARE}/applications
          COMPONENT ${program})
  install(FILES resources/icons/${program}.svg DESTINATION ${VUX_ICONS} COMPONENT ${program})
endforeach()

# Manual pages, compressed as Debian keeps them.
set(VUX_MAN_PAGES vux:vux zorvik:zorvik vuxdb:tools vuxprint:tools)
set(VUX_MAN_OUTPUTS)
foreach(entry IN LISTS VUX_MAN_PAGES)
  string(REPLACE ":" ";" pair ${entry})
  list(GET pair 0 page)
  list(GET pair 1 component)
  set(source ${CMAKE_SOURCE_DIR}/docs/man/${page}.1)
  set(packed ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${source} > ${packed}
    DEPENDS ${source} VERBATIM)
  list(APPEND VUX_MAN_OUTPUTS ${packed})
  install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endforeach()
add_custom_target(manpages ALL DEPENDS ${VUX_MAN_OUTPUTS})

# The licence goes with every package, where Debian looks for it.
foreach(pair vux:vux zorvik:zorvik tools:vux-tools)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} RENAME copyright
          COMPONENT ${component})
endforeach()

set(CPACK_PACKAGE_NAME vux)
set(CPACK_PACKAGE_VENDOR "vux developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL vux zorvik tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "vux developers")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Library dependencies are found by dpkg-shlibdeps (package dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_VUX_PACKAGE_NAME vux)
set(CPACK_DEBIAN_VUX_PACKAGE_RECOMMENDS vux-tools)
set(CPACK_DEBIAN_ZORVIK_PACKAGE_NAME zorvik)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME vux-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SUGGESTS vux)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
# First line: the summary; the rest: the long description.
set(CPACK_DEBIAN_VUX_DESCRIPTION "van-sales program for hand-held terminals
vux enters invoices and delivery notes on the road, prices every line, moves
the van's stock, prints on a small mobile printer and hands the documents to
the office as xBase tables. Licence: MIT (see /usr/share/doc/vux/copyright).")
set(CPACK_DEBIAN_ZORVIK_DESCRIPTION "one-button utility that restarts the terminal
Zorvik shows one button, Reset, that restarts the device at once.
Licence: MIT (see /usr/share/doc/zorvik/copyright).")
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "command-line tools for vux data: vuxdb and vuxprint
vuxdb looks into, checks, mends, imports and exports xBase tables (DBF with
CDX indexes) and makes demo devices; vuxprint lays out a printout without a
device. Neither needs a display. Licence: MIT (see
/usr/share/doc/vux-tools/copyright).")
set(CPACK_STRIP_FILES ON)
include(CPack)
