# SPDX-License-Identifier: GPL-3.0-or-later
# Where the installed files go: GNU's folders, and games/ below the prefix for
# the two programs with windows, where Debian keeps games (/usr/games); the
# command-line tools stay in bin/. Both folders lie one step below the prefix,
# so ../share/velloran from either is the bundled characters' folder.
include(GNUInstallDirs)
set(VELLORAN_INSTALL_GAMESDIR games CACHE STRING "Folder of velloran and velloran-workshop, relative to the prefix")
if(IS_ABSOLUTE "${VELLORAN_INSTALL_GAMESDIR}")
  set(VELLORAN_INSTALL_FULL_GAMESDIR ${VELLORAN_INSTALL_GAMESDIR})
else()
  set(VELLORAN_INSTALL_FULL_GAMESDIR ${CMAKE_INSTALL_PREFIX}/${VELLORAN_INSTALL_GAMESDIR})
endif()
