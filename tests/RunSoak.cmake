# The soak run of a range of levels: the random-touch player, then the autoplay bot,
# play each level headless; the run fails on a sanitizer report, on a failed exit and
# on a level that no longer takes a new chain afterwards.
#   cmake -DBIN=... -DFIRST=N -DCOUNT=K -DFRAMES=F -DWORK=... -P RunSoak.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
  COMMAND "${BIN}" --headless --data-dir "${WORK}/data" --level ${FIRST} --boosters 0,1
          --autoplay --autoplay-levels ${COUNT} --autoplay-random ${FRAMES} --seed ${FIRST}
          --autoplay-out "${WORK}/report.jsonl"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  string(REGEX MATCHALL "[^\n]*(Sanitizer|runtime error|takes no new chain|never became ready)[^\n]*" why "${out}")
  message(FATAL_ERROR "levels ${FIRST}+${COUNT}: exit code ${code}\n${why}\n(full output in ${WORK})")
endif()
if(out MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "levels ${FIRST}+${COUNT}: a sanitizer report:\n${out}")
endif()
file(STRINGS "${WORK}/report.jsonl" lines)
list(LENGTH lines played)
if(NOT played EQUAL COUNT)
  message(FATAL_ERROR "levels ${FIRST}+${COUNT}: ${played} levels reported")
endif()
set(total 0)
set(random 0)
foreach(line IN LISTS lines)
  string(JSON level GET "${line}" level)
  string(JSON frames GET "${line}" frames)
  string(JSON randomFrames GET "${line}" randomFrames)
  string(JSON accepts GET "${line}" acceptsChain)
  string(JSON end GET "${line}" end)
  if(accepts STREQUAL "OFF" OR end STREQUAL "locked")
    message(FATAL_ERROR "level ${level} takes no new chain after the random player: ${line}")
  endif()
  math(EXPR total "${total} + ${frames}")
  math(EXPR random "${random} + ${randomFrames}")
endforeach()
message(STATUS "levels ${FIRST}..: ${played} played, ${total} frames (${random} by the random player)")
