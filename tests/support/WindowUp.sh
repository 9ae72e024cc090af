# Sourced by the tests that start the program as a user does, with
# QT_LOGGING_RULES="qt.widgets.painting=true": its window is up once Qt has painted its first full
# frame into it.
#   window_up ERR_LOG PID TENTHS: true once it is up; false when the program ended first or TENTHS
#   tenths of a second went by.
window_up() {
  local log=$1 pid=$2 tenths=$3
  for _ in $(seq "$tenths"); do
    grep -q 'Painting and flushing dirty top level' "$log" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
