# SPDX-License-Identifier: GPL-3.0-or-later
# The programs are built as Debian builds its packages: library calls checked
# where the compiler can see the sizes (fortify, which needs optimisation), and
# the relocations resolved at start and then made read-only (relro, bindnow).
# The sanitizer builds turn it off: their own checks take the place of fortify's.
option(VELLORAN_HARDENING "Build with fortified library calls and read-only relocations" ON)
if(VELLORAN_HARDENING)
  # -U first: some compilers already define it, and a second definition warns.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
