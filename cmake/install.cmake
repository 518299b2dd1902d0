# What `cmake --install` puts where: the programs, the bundled characters, the
# menu entries with their icons and AppStream metainfo, the manual pages, and
# the documents of the package (copyright, changelog, the player's guide).
# Another desktop program adds its id to velloran_desktop_ids (with
# data/desktop/<id>.desktop and <id>.metainfo.xml), its icon under
# data/icons/hicolor, and its page to velloran_man_pages (section 6 for a
# game's program, 1 for a command-line tool).

# The games in games/, the command-line tools in bin/ (cmake/install_dirs.cmake).
set(velloran_games velloran velloran-workshop)
set(velloran_tools velloran-forge velloran-script)
set(velloran_desktop_ids org.velloran.Velloran org.velloran.Workshop)
set(velloran_man_pages velloran.6 velloran-forge.1 velloran-script.1 velloran-workshop.6)

foreach(program IN LISTS velloran_games velloran_tools)
  if(NOT TARGET ${program})
    continue()
  endif()
  if(program IN_LIST velloran_games)
    install(TARGETS ${program} RUNTIME DESTINATION ${VELLORAN_INSTALL_GAMESDIR})
  else()
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The programs find these from their own folder (../share/velloran).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/Characters DESTINATION ${CMAKE_INSTALL_DATADIR}/velloran)
# The player's guide is the package's README, with the pictures it shows beside
# it; the guide itself says which they are.
set(doc_folder ${CMAKE_INSTALL_DATADIR}/doc/velloran)
set(guide ${PROJECT_SOURCE_DIR}/docs/guide.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${guide})
file(READ ${guide} guide_text)
# "(name.png)": the links themselves, without the brackets a CMake list would trip on.
string(REGEX MATCHALL "\\([^()/ ]+\\.png\\)" links "${guide_text}")
set(guide_pictures)
foreach(link IN LISTS links)
  string(REGEX REPLACE "^\\((.*)\\)$" "\\1" picture "${link}")
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/docs/${picture})
    message(FATAL_ERROR "docs/guide.md shows ${picture}, which is not in docs/")
  endif()
  list(APPEND guide_pictures ${PROJECT_SOURCE_DIR}/docs/${picture})
endforeach()
list(REMOVE_DUPLICATES guide_pictures)
install(FILES ${guide} DESTINATION ${doc_folder} RENAME README.md)
install(FILES ${guide_pictures} DESTINATION ${doc_folder})

# Debian's documents: the machine-readable copyright as it stands, the
# changelog compressed as Debian keeps it (-n: no name or time inside, so the
# same changelog gives the same bytes).
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION ${doc_folder})
set(changelog_output ${PROJECT_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_output}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/data/debian/changelog > ${changelog_output}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog
  COMMENT "Compressing the changelog")
add_custom_target(velloran_changelog ALL DEPENDS ${changelog_output})
install(FILES ${changelog_output} DESTINATION ${doc_folder})
# The one lintian warning that does not fit this package, with the reason.
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME velloran)

if(VELLORAN_DESKTOP)
  foreach(id IN LISTS velloran_desktop_ids)
    install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The releases are filled in from the changelog (cmake/release.cmake).
    configure_file(${PROJECT_SOURCE_DIR}/data/desktop/${id}.metainfo.xml ${PROJECT_BINARY_DIR}/metainfo/${id}.metainfo.xml
                   @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/metainfo/${id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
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
