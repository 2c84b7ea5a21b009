# CARROWDEEN_DEPS_FROM_SOURCE: SDL2, SDL2_image, SDL2_mixer, Chipmunk2D, expat, libdeflate (and,
# when cross-compiling, GoogleTest and Google Benchmark) compiled from Debian's source
# packages, as a phone build needs them. scripts/fetch-sources (run by scripts/setup)
# unpacks the packages outside the repository; cmake/deps builds them into
# <build>/deps at configure time, with this build's compilers and toolchain file, and
# again only when something changed. Defines the same targets the Debian-package build
# uses: PkgConfig::SDL2 (SDL2 with SDL2_image and SDL2_mixer), PkgConfig::DEFLATE, EXPAT::EXPAT,
# chipmunk::chipmunk, nlohmann_json::nlohmann_json, CLI11::CLI11, JNI_INCLUDE_DIRS.

if(DEFINED ENV{CARROWDEEN_SOURCES})
  set(sources_default "$ENV{CARROWDEEN_SOURCES}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(sources_default "$ENV{XDG_CACHE_HOME}/carrowdeen/sources")
else()
  set(sources_default "$ENV{HOME}/.cache/carrowdeen/sources")
endif()
set(CARROWDEEN_DEPS_SOURCES "${sources_default}" CACHE PATH
  "Folder of the unpacked source packages (scripts/fetch-sources)")
set(CARROWDEEN_DEPS_JOBS 6 CACHE STRING "Parallel jobs of each from-source library's build")
set(deps_prefix ${CMAKE_BINARY_DIR}/deps)
set(deps_build ${CMAKE_BINARY_DIR}/deps-build)

set(deps_args
  -DDEPS_SOURCES=${CARROWDEEN_DEPS_SOURCES} -DDEPS_PREFIX=${deps_prefix}
  -DDEPS_JOBS=${CARROWDEEN_DEPS_JOBS} -DDEPS_TEST_LIBS=${CMAKE_CROSSCOMPILING}
  -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER})
foreach(var CMAKE_TOOLCHAIN_FILE CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
            ANDROID_ABI ANDROID_PLATFORM ANDROID_NDK ANDROID_STL)
  if(DEFINED ${var})
    list(APPEND deps_args "-D${var}=${${var}}")
  endif()
endforeach()
message(STATUS "Building the from-source libraries into ${deps_prefix} (log: ${deps_build}/build.log)")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR}/cmake/deps -B ${deps_build} -G ${CMAKE_GENERATOR}
          ${deps_args}
  OUTPUT_FILE ${deps_build}.configure.log ERROR_FILE ${deps_build}.configure.log
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(READ ${deps_build}.configure.log log)
  message(FATAL_ERROR "Configuring the from-source libraries failed:\n${log}")
endif()
# One library at a time, each with CARROWDEEN_DEPS_JOBS jobs.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${deps_build} -j 1
  OUTPUT_FILE ${deps_build}/build.log ERROR_FILE ${deps_build}/build.log
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(READ ${deps_build}/build.log log)
  message(FATAL_ERROR "Building the from-source libraries failed:\n${log}")
endif()

# An edit of the superbuild configures (and so builds the libraries) again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/cmake/deps/CMakeLists.txt ${CMAKE_SOURCE_DIR}/cmake/deps/libdeflate/CMakeLists.txt)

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

add_library(chipmunk::chipmunk STATIC IMPORTED)
set_target_properties(chipmunk::chipmunk PROPERTIES
  IMPORTED_LOCATION ${deps_prefix}/lib/libchipmunk.a
  INTERFACE_INCLUDE_DIRECTORIES ${deps_prefix}/include
  INTERFACE_LINK_LIBRARIES m)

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
