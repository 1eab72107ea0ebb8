#!/usr/bin/env bash
# CPU the real program spends idling on its title: runs it with SDL's dummy video and audio
# drivers, lets start-up finish, then reads the process's CPU time over a stretch of wall time
# and prints CPU seconds per wall second (1.0 is one whole core).
# usage: bench/title_cpu.sh [path/to/quelmarrow] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
app=${1:-build/apps/quelmarrow/quelmarrow}
seconds=${2:-10}
settle=2
[ -x "$app" ] || { echo "no program at $app (build it first)" >&2; exit 1; }

saves=$(mktemp -d)
trap 'rm -rf "$saves"' EXIT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$app" --seed 1 --save-dir "$saves" >/dev/null 2>&1 &
pid=$!

# utime + stime of the process, all threads, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

sleep "$settle"
kill -0 "$pid" 2>/dev/null || { echo "the program ended early" >&2; exit 1; }
start_cpu=$(cpu_ticks)
start_wall=$(date +%s.%N)
sleep "$seconds"
end_cpu=$(cpu_ticks)
end_wall=$(date +%s.%N)
kill -TERM "$pid"
wait "$pid" || true

hz=$(getconf CLK_TCK)
awk -v c0="$start_cpu" -v c1="$end_cpu" -v w0="$start_wall" -v w1="$end_wall" -v hz="$hz" 'BEGIN {
  cpu = (c1 - c0) / hz; wall = w1 - w0;
  printf "title: %.2f s CPU over %.2f s wall = %.3f CPU seconds per wall second\n", cpu, wall, cpu / wall
}'
