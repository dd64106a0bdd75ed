# Starts the window program on the offscreen platform, sends it signal number ${SIGNAL} once it
# handles it, and checks that it closes its window and ends with exit code 0.
include(${CMAKE_CURRENT_LIST_DIR}/QuietExit.cmake)
# Its handlers are in place once the signal shows as caught in the process's status, looked at
# every 50 ms for at most 10 s; a program that never shows it fails. The status counts only once
# the process runs the program: until its exec the forked shell shows the shell's own handlers,
# and a signal sent then is lost or kills the program before it can handle it. (No semicolons:
# the script is passed on as a list element.)
run_expecting_quiet_exit(sh -c [[
  QT_QPA_PLATFORM=offscreen "$0" &
  pid=$!
  program=$(readlink -f "$0")
  bit=$(( 1 << ($1 - 1) ))
  for i in $(seq 200)
  do
    caught=
    if [ "$(readlink /proc/$pid/exe 2>/dev/null)" = "$program" ]
    then
      caught=$(sed -n 's/^SigCgt:\s*//p' /proc/$pid/status 2>/dev/null)
    fi
    if [ -n "$caught" ] && [ $(( 0x$caught & bit )) -ne 0 ]
    then
      kill -$1 $pid
      wait $pid
      exit
    fi
    sleep 0.05
  done
  kill -KILL $pid
  echo "signal $1 is never caught" >&2
  exit 1
]] ${PROGRAM} ${SIGNAL})
