# CARROWDEEN_DEPS_FROM_SOURCE: SDL2, SDL2_image, SDL2_mixer, Chipmunk2D, expat, libdeflate (and,
# when cross-compiling, GoogleTest and Google Benchmark) compiled from Debian's source
# packages, as a phone build needs them. scripts/fetch-sources (run by scripts/setup)
# unpacks the packages outside the repository; cmake/deps builds them into
# <build>/deps at configure time, with this build's compilers and toolchain file, and
# again only when something changed. Defines the same targets the Debian-package build
# uses: PkgConfig::SDL2 (SDL2 with SDL2_image and SDL2_mixer), PkgConfig::DEFLATE, EXPAT::EXPAT,
# chipmunk::chipmunk, nlohmann_json::nlohmann_json, CLI11::CLI11, JNI_INCLUDE_DIRS.

set(deps_only_chipmunk OFF)
include(${CMAKE_CURRENT_LIST_DIR}/DepsBuild.cmake)

# Their package files, from the prefix only. SDL2_image's and SDL2_mixer's own config
# files look for every optional codec library whether it was built in or not, so their
# target files (which name only SDL2) are read directly.
set(SDL2_DIR ${deps_prefix}/lib/cmake/SDL2)
find_package(SDL2 REQUIRED CONFIG NO_DEFAULT_PATH)
include(${deps_prefix}/lib/cmake/SDL2_image/SDL2_image-static-targets.cmake)
include(${deps_prefix}/lib/cmake/SDL2_mixer/SDL2_mixer-static-targets.cmake)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE
  SDL2_image::SDL2_image-static SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static)

find_library(EXPAT_LIBRARY NAMES expat PATHS ${deps_prefix}/lib NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(EXPAT::EXPAT STATIC IMPORTED)
set_target_properties(EXPAT::EXPAT PROPERTIES
  IMPORTED_LOCATION ${EXPAT_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${deps_prefix}/include
  INTERFACE_COMPILE_DEFINITIONS XML_STATIC)

add_library(PkgConfig::DEFLATE STATIC IMPORTED)
set_target_properties(PkgConfig::DEFLATE PROPERTIES
  IMPORTED_LOCATION ${deps_prefix}/lib/libdeflate.a
  INTERFACE_INCLUDE_DIRECTORIES ${deps_prefix}/include)

if(CMAKE_CROSSCOMPILING)
  # The header-only libraries are Debian's, seen through links of their own folders only
  # (the host's /usr/include must not reach the cross compiler).
  file(MAKE_DIRECTORY ${deps_prefix}/host-headers)
  foreach(dir nlohmann CLI)
    if(NOT EXISTS /usr/include/${dir})
      message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
    endif()
    file(CREATE_LINK /usr/include/${dir} ${deps_prefix}/host-headers/${dir} SYMBOLIC)
  endforeach()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json CLI11::CLI11 PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${deps_prefix}/host-headers)
  set(GTest_DIR ${deps_prefix}/lib/cmake/GTest)
  set(benchmark_DIR ${deps_prefix}/lib/cmake/benchmark)
  # jni.h (and Linux's jni_md.h) are the same on every processor; the NDK has its own.
  if(ANDROID)
    find_path(JNI_INCLUDE_DIRS jni.h REQUIRED)
  else()
    find_path(JNI_INCLUDE_DIR jni.h PATHS /usr/lib/jvm/java-17-openjdk-amd64/include
      NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(JNI_INCLUDE_DIRS ${JNI_INCLUDE_DIR} ${JNI_INCLUDE_DIR}/linux)
  endif()
  # The JNI library is built from these headers alone; no JVM of this processor runs here.
  set(CARROWDEEN_JNI_HEADERS_ONLY ON)
endif()
