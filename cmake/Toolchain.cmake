# Compiler, linker and cache settings shared by every target.

find_program(NVX_CCACHE ccache)
if(NVX_CCACHE)
  # Same cache hits from any checkout folder; PCH-friendly settings. The settings must reach
  # ccache when the build runs, not only while CMake configures, so they ride on the launcher.
  set(NVX_CCACHE_LAUNCHER ${CMAKE_COMMAND} -E env
    CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime,system_headers
    CCACHE_NOHASHDIR=1
    CCACHE_INODECACHE=true
    ${NVX_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${NVX_CCACHE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${NVX_CCACHE_LAUNCHER})
endif()

find_program(NVX_LLD ld.lld)
if(NVX_LLD)
  add_link_options(-fuse-ld=lld)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(NVX_WERROR)
  add_compile_options(-Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # PCH reuse across targets needs the same options; keep invalid-pch quiet but visible in logs.
  add_compile_options(-Winvalid-pch)
  # GCC 12 reports false out-of-bounds accesses inside std::string at -O1 and above.
  add_compile_options(-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
endif()

# Hardening, as the distribution builds its packages (hardening=+all): every program is position-
# independent (address randomisation of the client's own code), the relocations are read-only
# after start (full RELRO, bound now), the stack is protected against smashing and clashes, and a
# format string that is not a literal fails the build (-Werror=format-nonliteral, with
# -Werror=format-security for a format without arguments): a format the compiler cannot read is
# one whose arguments it cannot check. A helper that formats for its callers is declared a printf
# format function ([[gnu::format]], with vsnprintf inside), so each call's literal is checked.
# On x86-64 the code is compiled with control-flow protection (-fcf-protection), but it is not in
# force: a link keeps the IBT/SHSTK marking only when every input has it, Debian 12's C library
# start files have none, and the kernel enforces the protection only in a marked program
# (tools/check-hardening.py reports it). This client holds PINs, tracks and keys in memory and
# parses bytes from servers and card readers: hardening is never traded for start-up time.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
add_compile_options(-fPIE -fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security
  -Werror=format-nonliteral)
add_link_options(-pie -Wl,-z,relro -Wl,-z,now)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
  add_compile_options(-fcf-protection)
endif()
# _FORTIFY_SOURCE checks the C library's buffer calls against the sizes the compiler knows; it needs
# optimisation, which every preset has (the libraries at the preset's level, tests at -Og). Level 3
# where the compiler can size dynamic objects (GCC 12), else 2. The sanitizer and fuzz builds leave
# it out: their run-time libraries intercept the plain calls and check every access themselves, and
# the fortified copies (__memcpy_chk, ...) would bypass part of that checking.
if(NOT (NVX_SANITIZE OR NVX_TSAN OR NVX_FUZZ))
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    add_compile_options(-D_FORTIFY_SOURCE=3)
  else()
    add_compile_options(-D_FORTIFY_SOURCE=2)
  endif()
endif()

if(NVX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(NVX_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# A GoogleTest suite's limit: a hang ends as a failure instead of holding the run. ThreadSanitizer
# makes the threaded suites five to fifteen times slower, and CI runs it on two busy cores.
if(NVX_TSAN)
  set(NVX_SUITE_TIMEOUT 1800)
else()
  set(NVX_SUITE_TIMEOUT 600)
endif()

# Test code is compiled for debugging (-Og) while the libraries keep the preset's flags: a test
# file's assertions and fixtures cost more to optimise fully than they ever run, and -Og still
# inlines the small standard-library calls that a long test's loop makes (-O0 made the thousand
# lost commits a third slower). Every test target and the test precompiled header share these
# options (a header precompiled with other options is not used).
set(NVX_TEST_COMPILE_OPTIONS -Og)
