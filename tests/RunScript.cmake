# Runs one script of samples/scripts headless in a fresh data folder and fails
# unless it passes: cmake -DBIN=... -DSCRIPT=... -DWORK=... -P RunScript.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
  COMMAND "${BIN}" --headless --script "${SCRIPT}" --data-dir "${WORK}/data"
          --state-out "${WORK}/state.json"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed with exit code ${code}:\n${out}")
endif()
