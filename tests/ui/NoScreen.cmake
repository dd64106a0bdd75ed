# Runs the window program without DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM and checks
# that it reports the missing screen on standard error and ends with exit code 0.
execute_process(
  COMMAND env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ${PROGRAM}
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 30)
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "exit code ${code}, standard error: ${err}")
endif()
if(NOT err MATCHES "DISPLAY")
  message(FATAL_ERROR "no report of the missing screen on standard error: '${err}'")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "wrote to standard output: '${out}'")
endif()
