# Runs one script of samples/scripts headless in a fresh data folder and fails
# unless it passes: cmake -DBIN=... -DSCRIPT=... -DWORK=... -P RunScript.cmake
# A script that needs flags of its own names them on a line "# flags: --ads nofill".
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(STRINGS "${SCRIPT}" flag_lines REGEX "^# flags: ")
set(extra_flags)
foreach(line IN LISTS flag_lines)
  string(REGEX REPLACE "^# flags: " "" words "${line}")
  separate_arguments(words UNIX_COMMAND "${words}")
  list(APPEND extra_flags ${words})
endforeach()
execute_process(
  COMMAND "${BIN}" --headless --script "${SCRIPT}" --data-dir "${WORK}/data"
          --state-out "${WORK}/state.json" ${extra_flags}
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed with exit code ${code}:\n${out}")
endif()
