# Builds libraries from Debian's source packages (unpacked outside the repository by
# scripts/fetch-sources, run by scripts/setup) into <build>/deps at configure time, through
# cmake/deps with this build's compilers and toolchain file, and again only when something
# changed. Included with deps_only_chipmunk ON by the builds that take every other library
# from Debian's packages, OFF by cmake/FromSource.cmake.
#
# Chipmunk2D is built this way in every build: its three allocation macros name the engine's
# pool (engine/physics/PhysicsMemory.h), so that its bodies, shapes and sleeping bodies'
# contacts are kept and reused instead of coming from the C heap each time. Defines
# chipmunk::chipmunk, which brings the pool (the physics_memory library) with it.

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
  -DDEPS_ONLY_CHIPMUNK=${deps_only_chipmunk}
  -DDEPS_CHIPMUNK_MEMORY=${CMAKE_SOURCE_DIR}/engine/physics/PhysicsMemory.h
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

# An edit of the superbuild or of the pool's declarations configures (and so builds the
# libraries) again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/cmake/deps/CMakeLists.txt ${CMAKE_SOURCE_DIR}/cmake/deps/libdeflate/CMakeLists.txt
  ${CMAKE_SOURCE_DIR}/engine/physics/PhysicsMemory.h)

# The pool Chipmunk's allocations call: a library of its own, linked after Chipmunk.
add_library(physics_memory STATIC ${CMAKE_SOURCE_DIR}/engine/physics/PhysicsMemory.cpp)
target_include_directories(physics_memory PUBLIC ${CMAKE_SOURCE_DIR})

add_library(chipmunk::chipmunk STATIC IMPORTED)
set_target_properties(chipmunk::chipmunk PROPERTIES
  IMPORTED_LOCATION ${deps_prefix}/lib/libchipmunk.a
  INTERFACE_INCLUDE_DIRECTORIES ${deps_prefix}/include
  INTERFACE_LINK_LIBRARIES "physics_memory;m")
