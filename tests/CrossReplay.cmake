# A session recorded by an x86-64 build of the game, replayed by this (cross-compiled)
# build, must reach the same final state dump byte for byte.
#
#   cmake -DREF_BIN=x86-64 carrowdeen -DBIN=this build's carrowdeen (runner)
#         -DWORK=folder -DARGS="--script|FILE" or "--level|N|--autoplay" -P CrossReplay.cmake
#
# The reference run records (--record) and dumps its state; this build plays the recording
# headless and dumps its own. Each run uses its own data folder of the same relative name,
# so the dumps can be compared as they are. On a difference the first differing line of
# each dump is shown.
string(REPLACE "|" ";" ARGS "${ARGS}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/reference" "${WORK}/replay")

function(run what dir)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${dir}"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${what} failed with exit code ${code}:\n${out}")
  endif()
endfunction()

run("the x86-64 recording" "${WORK}/reference" "${REF_BIN}" --headless ${ARGS}
  --data-dir data --record "${WORK}/session.script" --state-out state.json)
run("the replay" "${WORK}/replay" "${BIN}" --headless --script "${WORK}/session.script"
  --data-dir data --state-out state.json)

file(READ "${WORK}/reference/state.json" reference)
file(READ "${WORK}/replay/state.json" replay)
if(reference STREQUAL replay)
  message(STATUS "same final state (${WORK})")
  return()
endif()
file(STRINGS "${WORK}/reference/state.json" ref_lines)
file(STRINGS "${WORK}/replay/state.json" rep_lines)
list(LENGTH ref_lines n)
list(LENGTH rep_lines m)
if(m LESS n)
  set(n ${m})
endif()
math(EXPR last "${n} - 1")
foreach(i RANGE ${last})
  list(GET ref_lines ${i} a)
  list(GET rep_lines ${i} b)
  if(NOT a STREQUAL b)
    math(EXPR line "${i} + 1")
    message(FATAL_ERROR "the replay's final state differs from the x86-64 recording's, first at "
                        "line ${line} of state.json:\n  x86-64: ${a}\n  replay: ${b}")
  endif()
endforeach()
message(FATAL_ERROR "the replay's final state differs from the x86-64 recording's")
