# Runs the window program without DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM and checks
# that it reports the missing screen on standard error and ends with exit code 0.
include(${CMAKE_CURRENT_LIST_DIR}/QuietExit.cmake)
run_expecting_quiet_exit(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ${PROGRAM})
if(NOT err MATCHES "DISPLAY")
  message(FATAL_ERROR "no report of the missing screen on standard error: '${err}'")
endif()
