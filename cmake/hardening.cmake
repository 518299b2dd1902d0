# SPDX-License-Identifier: GPL-3.0-or-later
# The programs are built as Debian builds its packages: the flags of its
# hardening, all of them (dpkg-buildflags with hardening=+all, where it is
# there; else the same list): the stack protector, library calls checked where
# the compiler can see the sizes (fortify, which needs optimisation), format
# strings checked, relocations resolved at start and then made read-only
# (relro, bindnow), and position-independent programs (PIE). Only the hardening
# flags are taken: the build type keeps its own optimisation and debug info.
# The sanitizer builds turn it off: their own checks take the place of fortify's.
option(VELLORAN_HARDENING "Build with Debian's hardening flags (stack protector, fortify, relro, bindnow, PIE)" ON)

# The list dpkg-buildflags gives on Debian 12 with hardening=+all.
set(VELLORAN_HARDENING_COMPILE_FLAGS -Wdate-time -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat
                                     -Werror=format-security)
set(VELLORAN_HARDENING_LINK_FLAGS -Wl,-z,relro -Wl,-z,now)

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(VELLORAN_HARDENING AND DPKG_BUILDFLAGS)
  set(compile_flags)
  set(link_flags)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags
      OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${DPKG_BUILDFLAGS} --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    foreach(flag IN LISTS flags)
      # Optimisation and debug info are the build type's; the file prefix map
      # names the folder dpkg-buildflags ran in, not this tree.
      if(flag MATCHES "^-(g|O)" OR flag MATCHES "^-f(file|debug|macro)-prefix-map=")
        continue()
      endif()
      if(kind STREQUAL "LDFLAGS")
        list(APPEND link_flags ${flag})
      else()
        list(APPEND compile_flags ${flag})
      endif()
    endforeach()
  endforeach()
  set(VELLORAN_HARDENING_COMPILE_FLAGS ${compile_flags})
  set(VELLORAN_HARDENING_LINK_FLAGS ${link_flags})
endif()

if(VELLORAN_HARDENING)
  foreach(flag IN LISTS VELLORAN_HARDENING_COMPILE_FLAGS)
    if(flag MATCHES "^-D_FORTIFY_SOURCE")
      # -U first: some compilers already define it, and a second definition warns.
      add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;${flag}>")
    else()
      add_compile_options(${flag})
    endif()
  endforeach()
  # dpkg-buildflags adds -pie only where the compiler does not make PIE by
  # itself; CMake asks for it either way.
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  foreach(flag IN LISTS VELLORAN_HARDENING_LINK_FLAGS)
    # "-Wl,-z,relro": the linker's own option, handed on as Debian writes it.
    add_link_options(${flag})
  endforeach()
  message(STATUS "Hardening: ${VELLORAN_HARDENING_COMPILE_FLAGS} ${VELLORAN_HARDENING_LINK_FLAGS}")
endif()
