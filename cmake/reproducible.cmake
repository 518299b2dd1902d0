# SPDX-License-Identifier: GPL-3.0-or-later
# The same tree gives the same package, byte for byte, however often and
# wherever it is built: the compiled programs name no folder of this machine
# (the paths of their debug info, from which their build ids are made, are
# written below "." for the sources and "build" for the build folder, as
# Debian's builds map theirs), the programs' resources keep no file times
# (rcc's format 1), and every time in the package, the archive's and each file's, is
# SOURCE_DATE_EPOCH, which cpack honours. When none is given, cpack's setup
# of the project (cmake/cpack_setup.cmake, read as it packs) takes the time of
# the last commit, or of the changelog's newest entry in a tree without git.
# The build folder lies inside the sources: its map comes last, which the
# compiler tries first.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
set(VELLORAN_RCC_OPTIONS --format-version 1)
set(CPACK_VELLORAN_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_setup.cmake)
