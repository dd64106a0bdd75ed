# Runs the window program as a user would start it and checks that it ends with exit code 0
# and writes nothing on standard output; its standard error is left in `err`.
function(run_expecting_quiet_exit)
  execute_process(
    COMMAND ${ARGN}
    RESULT_VARIABLE code
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 30)
  if(NOT code STREQUAL "0")
    message(FATAL_ERROR "exit code ${code}, standard error: ${err}")
  endif()
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "wrote to standard output: '${out}'")
  endif()
  set(err "${err}" PARENT_SCOPE)
endfunction()
