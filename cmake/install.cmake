# What `cmake --install` puts where: the programs, the bundled characters, the
# menu entries with their icons and AppStream metainfo, and the manual pages.
# Another desktop program adds its id to velloran_desktop_ids (with
# data/desktop/<id>.desktop and <id>.metainfo.xml), its icon under
# data/icons/hicolor, and its page to velloran_man_pages.
include(GNUInstallDirs)

set(velloran_programs velloran velloran-forge velloran-script velloran-workshop)
set(velloran_desktop_ids org.velloran.Velloran org.velloran.Workshop)
set(velloran_man_pages velloran.6 velloran-forge.1 velloran-script.1 velloran-workshop.6)

foreach(program IN LISTS velloran_programs)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The programs find these from their own folder (../share/velloran).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/Characters DESTINATION ${CMAKE_INSTALL_DATADIR}/velloran)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velloran)

if(VELLORAN_DESKTOP)
  foreach(id IN LISTS velloran_desktop_ids)
    install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  endforeach()
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

# Manual pages go in compressed, as Debian keeps them.
set(man_outputs)
foreach(page IN LISTS velloran_man_pages)
  string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section ${page})
  set(output ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/data/man/${page} > ${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/man/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND man_outputs ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(velloran_man_pages ALL DEPENDS ${man_outputs})
