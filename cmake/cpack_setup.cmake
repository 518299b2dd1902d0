# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE, cmake/package.cmake).

# The time every file of the package is given (cmake/reproducible.cmake), when
# SOURCE_DATE_EPOCH does not say it.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(
    COMMAND git -C ${CPACK_VELLORAN_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE epoch
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed
    ERROR_QUIET)
  if(failed OR NOT epoch MATCHES "^[0-9]+$")
    execute_process(
      COMMAND dpkg-parsechangelog -l ${CPACK_VELLORAN_SOURCE_DIR}/data/debian/changelog -STimestamp
      OUTPUT_VARIABLE epoch
      OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE failed
      ERROR_QUIET)
  endif()
  if(failed OR NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No time for the package: neither the last commit nor the changelog gives one; "
                        "set SOURCE_DATE_EPOCH")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()

# The archiver reads the characters' Cyrillic file names in the locale it
# finds; a machine set to none (root's shell in a container, say) gets UTF-8.
set(locale "$ENV{LC_ALL}")
if(locale STREQUAL "")
  set(locale "$ENV{LC_CTYPE}")
endif()
if(locale STREQUAL "")
  set(locale "$ENV{LANG}")
endif()
if(NOT locale MATCHES "[Uu][Tt][Ff]-?8")
  set(ENV{LC_ALL} C.UTF-8)
endif()
