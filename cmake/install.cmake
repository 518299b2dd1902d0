# What `cmake --install` puts where: the programs, the bundled characters, the
# menu entries with their icons and AppStream metainfo, the manual pages, and
# the documents of the package (copyright, changelog, the player's guide).
# Another desktop program adds its menu entry's id to velloran_desktop_ids
# (data/desktop/<id>.desktop) and its AppStream id, in small letters, to
# velloran_component_ids (data/desktop/<component>.metainfo.xml), its icon
# under data/icons/hicolor, and its page to velloran_man_pages (section 6 for a
# game's program, 1 for a command-line tool).

# The games in games/, the command-line tools in bin/ (cmake/install_dirs.cmake).
set(velloran_games velloran velloran-workshop)
set(velloran_tools velloran-forge velloran-script)
set(velloran_desktop_ids org.velloran.Velloran org.velloran.Workshop)
# The metainfo of each, in the same order; its <provides> keeps the id of the
# first release, which had capitals.
set(velloran_component_ids org.velloran.velloran org.velloran.workshop)
set(velloran_man_pages velloran.6 velloran-forge.1 velloran-script.1 velloran-workshop.6)

foreach(program IN LISTS velloran_games velloran_tools)
  if(NOT TARGET ${program})
    continue()
  endif()
  if(program IN_LIST velloran_games)
    set(folder ${VELLORAN_INSTALL_GAMESDIR})
  else()
    set(folder ${CMAKE_INSTALL_BINDIR})
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${folder})
  # The compilers' names and versions in .comment tell a player nothing: the
  # installed program goes without them, as Debian's own do (and stripped, for
  # the package, before this runs).
  if(CMAKE_OBJCOPY)
    if(IS_ABSOLUTE "${folder}")
      set(installed "${folder}/${program}")
    else()
      set(installed "\${CMAKE_INSTALL_PREFIX}/${folder}/${program}")
    endif()
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\$ENV{DESTDIR}${installed}\"
                                  COMMAND_ERROR_IS_FATAL ANY)")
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
  foreach(id component IN ZIP_LISTS velloran_desktop_ids velloran_component_ids)
    install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/${id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The releases are filled in from the changelog (cmake/release.cmake).
    set(metainfo ${component}.metainfo.xml)
    configure_file(${PROJECT_SOURCE_DIR}/data/desktop/${metainfo} ${PROJECT_BINARY_DIR}/metainfo/${metainfo} @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/metainfo/${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  endforeach()
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

# Manual pages go in compressed, as Debian keeps them, with the release's
# version and date in their .TH lines (cmake/release.cmake).
set(man_outputs)
foreach(page IN LISTS velloran_man_pages)
  string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section ${page})
  configure_file(${PROJECT_SOURCE_DIR}/data/man/${page} ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
  set(output ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${output}
    COMMAND gzip -9 -n -c ${PROJECT_BINARY_DIR}/man/${page} > ${output}
    DEPENDS ${PROJECT_BINARY_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND man_outputs ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(velloran_man_pages ALL DEPENDS ${man_outputs})
