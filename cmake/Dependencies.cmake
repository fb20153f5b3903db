# The Debian libraries the client calls. Each is included only in the .cpp that wraps it.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(nlohmann_json 3 REQUIRED)
find_package(GTest REQUIRED)
if(NVX_BENCH)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    set(NVX_BENCH OFF)
  endif()
endif()
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
pkg_check_modules(ZXING REQUIRED IMPORTED_TARGET zxing)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

# nvx_httplib: the HTTP library the stand-ins serve with. Debian's shared library is built without
# ThreadSanitizer, so under it the sanitizer sees none of the atomics inside the library and reports
# the library's own hand-offs between its threads as races. The `tsan` build therefore compiles the
# library itself, instrumented, from Debian's source of the installed version (fetched by
# scripts/setup into the dependency cache, never kept in the tree), split into a header and a source
# file as Debian splits it and with Debian's build flags; every other build links the system library.
add_library(nvx_httplib INTERFACE)
if(NVX_TSAN)
  if(DEFINED ENV{NVX_DEPS_DIR})
    set(nvx_deps_dir "$ENV{NVX_DEPS_DIR}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(nvx_deps_dir "$ENV{XDG_CACHE_HOME}/nvx-deps")
  else()
    set(nvx_deps_dir "$ENV{HOME}/.cache/nvx-deps")
  endif()
  set(NVX_HTTPLIB_SOURCE "${nvx_deps_dir}/cpp-httplib" CACHE PATH
    "Debian's source of the installed cpp-httplib (scripts/fetch-httplib-source puts it there)")
  set(httplib_single "${NVX_HTTPLIB_SOURCE}/httplib.h")
  if(NOT EXISTS "${httplib_single}" OR NOT EXISTS "${NVX_HTTPLIB_SOURCE}/split.py")
    message(FATAL_ERROR "The tsan build compiles cpp-httplib from its source, which is not in "
      "${NVX_HTTPLIB_SOURCE}: run scripts/setup --no-build (or scripts/fetch-httplib-source).")
  endif()
  file(STRINGS "${httplib_single}" httplib_version_line REGEX "^#define CPPHTTPLIB_VERSION ")
  string(REGEX REPLACE ".*\"(.*)\".*" "\\1" httplib_source_version "${httplib_version_line}")
  if(NOT httplib_source_version STREQUAL HTTPLIB_VERSION)
    message(FATAL_ERROR "cpp-httplib's source in ${NVX_HTTPLIB_SOURCE} is ${httplib_source_version}, the "
      "system has ${HTTPLIB_VERSION}: run scripts/setup --no-build to fetch the installed version's.")
  endif()
  set(httplib_split "${CMAKE_BINARY_DIR}/cpp-httplib")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${httplib_single}")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  execute_process(COMMAND ${Python3_EXECUTABLE} "${NVX_HTTPLIB_SOURCE}/split.py" -o "${httplib_split}"
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlienc libbrotlidec)
  add_library(nvx_httplib_tsan STATIC "${httplib_split}/httplib.cc")
  target_include_directories(nvx_httplib_tsan PUBLIC "${httplib_split}")
  # The flags of Debian's build: TLS, both compressions, and poll() instead of select().
  target_compile_definitions(nvx_httplib_tsan
    PUBLIC CPPHTTPLIB_OPENSSL_SUPPORT CPPHTTPLIB_ZLIB_SUPPORT CPPHTTPLIB_BROTLI_SUPPORT
    PRIVATE CPPHTTPLIB_USE_POLL)
  # Another project's code: its warnings are not ours to fix.
  target_compile_options(nvx_httplib_tsan PRIVATE -w)
  target_link_libraries(nvx_httplib_tsan PUBLIC OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB PkgConfig::BROTLI
    Threads::Threads)
  target_link_libraries(nvx_httplib INTERFACE nvx_httplib_tsan)
else()
  target_link_libraries(nvx_httplib INTERFACE PkgConfig::HTTPLIB)
endif()
