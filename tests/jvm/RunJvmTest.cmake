# Runs the JVM test host under -Xcheck:jni and fails on a JNI warning.
# Called by CTest with JAVA, CLASSES, GAME_LIB, TEST_LIB, CONFIG and PRELOAD.

file(READ ${CONFIG} config_text)
string(JSON banner GET "${config_text}" ads banner)
string(JSON interstitial GET "${config_text}" ads interstitial)
string(JSON rewarded GET "${config_text}" ads rewarded)

set(env CARROWDEEN_PLATFORM_CONFIG=${CONFIG})
if(PRELOAD)
  # The sanitizer runtimes must come first; the JVM handles SIGSEGV itself and
  # keeps its memory until exit.
  list(APPEND env LD_PRELOAD=${PRELOAD}
                  ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1
                  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${env}
          ${JAVA} -Xcheck:jni -cp ${CLASSES} carrowdeen.jvmtest.BridgeTest
          ${GAME_LIB} ${TEST_LIB} ${banner} ${interstitial} ${rewarded}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out
  RESULT_VARIABLE rc)

message("${out}")
set(problems "")
foreach(pattern "WARNING in native method" "FATAL ERROR in native method" "JNI local refs")
  string(FIND "${out}" "${pattern}" at)
  if(NOT at EQUAL -1)
    list(APPEND problems "the output contains \"${pattern}\"")
  endif()
endforeach()
if(NOT rc EQUAL 0)
  list(APPEND problems "java exited with ${rc}")
endif()
string(FIND "${out}" "JVM bridge test passed" passed)
if(passed EQUAL -1)
  list(APPEND problems "the test program did not report success")
endif()
if(problems)
  string(REPLACE ";" "\n  " problems "${problems}")
  message(FATAL_ERROR "JVM test failed:\n  ${problems}")
endif()
