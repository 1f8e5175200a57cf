#!/usr/bin/env bash
# Soak: gallery on a private Xvfb screen with the emulated board moving and
# firing for N minutes, with random unplugs, short answers, time-outs,
# stalls and late answers sent through boardsim's control channel; fire held
# down for seconds; and shots during which the board fails (stall, short,
# none, late or a malformed record) so that their release is lost until it
# recovers. Not part of CI's run.
#
#   bash scripts/soak.sh            # 10 minutes
#   bash scripts/soak.sh 30         # 30 minutes
#
# Reports the game's resident memory: its peak (VmHWM) after the warm-up of
# one full calibration-match-results cycle, and at the end; and any crash
# (the game ended on its own) or hang (no board request or no change on the
# screen for 20 s; or no exit within 10 s of Escape, which comes with fire
# held and the board stalling). Fails on a crash, a
# hang, or peak growth above SOAK_MAX_GROWTH_KB (default 1024).
# Logs stay in build-soak/soak/: the game's output, boardsim's event log and
# the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
minutes=${1:-10}
warmup_s=${SOAK_WARMUP_SECONDS:-90}
max_growth_kb=${SOAK_MAX_GROWTH_KB:-1024}
hang_s=20
build=$root/build-soak
work=$build/soak

bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
source scripts/build-jobs.sh
cmake --build "$build" -j"$build_jobs" --target gallery gallery_assets boardsim >/dev/null

rm -rf "$work" && mkdir -p "$work"
xvfb_pid='' sim_pid=''
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# --- screen -----------------------------------------------------------------
Xvfb -displayfd 5 -screen 0 1280x720x24 -nolisten tcp 5>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "soak: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$work/display")"

# --- game with the emulated board --------------------------------------------
fifo=$work/board.control
mkfifo "$fifo"
# Read-write, so that opening never blocks and boardsim never sees an end.
exec 4<>"$fifo"
(cd "$build/game" && exec "$build/emulator/boardsim" --control "$fifo" --log "$work/board.log" \
  -- ./gallery) >"$work/gallery.out" 2>&1 &
sim_pid=$!

game_pid=''
for _ in $(seq 100); do
  game_pid=$(pgrep -P "$sim_pid" -x gallery || true)
  [ -n "$game_pid" ] && break
  sleep 0.1
done
[ -n "$game_pid" ] || { echo "soak: gallery did not start"; cat "$work/gallery.out"; exit 1; }

window=''
for _ in $(seq 100); do
  window=$(xwininfo -root -children 2>/dev/null | awk '/"gallery"/ {print $1; exit}')
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "soak: no gallery window"; cat "$work/gallery.out"; exit 1; }
# No window manager: the key goes to the window under the pointer.
xdotool mousemove 640 360 2>/dev/null

send() { printf '%s\n' "$*" >&4; }
status_kb() { awk -v key="$1:" '$1 == key {print $2}' "/proc/$game_pid/status" 2>/dev/null || true; }
requests() { grep -c ' request ' "$work/board.log" 2>/dev/null || true; }
screen_hash() { xwd -root -silent 2>/dev/null | md5sum | cut -d' ' -f1; }
alive() { kill -0 "$game_pid" 2>/dev/null; }

# --- the player and the faults -----------------------------------------------
start=$(date +%s.%N)
end_at=$(awk -v s="$start" -v m="$minutes" 'BEGIN {printf "%.0f", s + m * 60}')
elapsed() { awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN {printf "%.1f", n - s}'; }

next_fire=2
next_fault=$((20 + RANDOM % 20))
fault_ends=0
fault_cmd=''
faults=()
fire_busy=''   # fire is held by a fault case: the regular presses wait
aim_paused=''  # a malformed record stands: an aim would replace it
warm_hwm='' first_rss=''
last_requests=0 last_requests_at=0
last_hash='' last_hash_at=0
next_check=5 next_report=60
failure=''

echo "soak: gallery (pid $game_pid) on $DISPLAY for $minutes min; logs in $work"
while :; do
  now=$(date +%s)
  [ "$now" -ge "$end_at" ] && break
  if ! alive; then failure="crash: gallery ended on its own"; break; fi
  t=$(elapsed)
  t_int=${t%.*}

  # Aim: a slow figure that sweeps the window from wherever the calibration
  # put its centre (the window's half-width is about 13 degrees of yaw, its
  # half-height about 7.5 of pitch), so that some shots hit.
  [ -n "$aim_paused" ] ||
    send "$(awk -v t="$t" 'BEGIN {printf "aim %.2f %.2f", 6.5 * sin(t / 1.7), 3.8 * sin(t / 2.9)}')"

  # Fire: pressed for 0.3 s every 1.5 s, with the shot flag; advances the
  # calibration, counts shots in a match, leaves the results.
  if [ -z "$fire_busy" ] && awk -v t="$t" -v n="$next_fire" 'BEGIN {exit !(t >= n)}'; then
    send "shot on"; send "fire on"; sleep 0.3; send "fire off"; send "shot off"
    next_fire=$(awk -v t="$t" 'BEGIN {printf "%.1f", t + 1.5}')
  fi

  # Faults: one at a time, for a few seconds.
  if [ -n "$fault_cmd" ] && [ "$t_int" -ge "$fault_ends" ]; then
    case $fault_cmd in
      unplug) send "plug" ;;
      "fire held"*) send "fire off"; send "shot off" ;;
      # The record's flags are still those of the press: set them anew.
      *"record malformed") send "fire off"; send "shot off" ;;
      *) send "answer normal"; send "delay 0" ;;
    esac
    fault_cmd='' fire_busy='' aim_paused=''
    next_fault=$((t_int + 15 + RANDOM % 25))
  elif [ -z "$fault_cmd" ] && [ "$t_int" -ge "$next_fault" ]; then
    fault_ends=$((t_int + 1 + RANDOM % 4))
    case $((RANDOM % 7)) in
      0) fault_cmd=unplug; send "unplug" ;;
      1) fault_cmd="answer short $((RANDOM % 26))"; send "$fault_cmd" ;;
      2) fault_cmd="answer none"; send "$fault_cmd" ;;
      3) fault_cmd="answer stall"; send "$fault_cmd" ;;
      4) fault_cmd="delay $((100 + RANDOM % 300))"; send "$fault_cmd" ;;
      5) # Fire held down for a few seconds; the game waits for the release.
        fault_ends=$((t_int + 2 + RANDOM % 5)); fire_busy=1
        fault_cmd="fire held $((fault_ends - t_int)) s"
        send "shot on"; send "fire on" ;;
      6) # A shot, then the board fails before its release gets through.
        fire_busy=1
        send "shot on"; send "fire on"; sleep 0.3
        case $((RANDOM % 5)) in
          0) fault_cmd="answer stall" ;;
          1) fault_cmd="answer short 8" ;;
          2) fault_cmd="answer none" ;;
          3) fault_cmd="delay 550" ;;
          4) fault_cmd="record malformed" ;;
        esac
        if [ "$fault_cmd" = "record malformed" ]; then
          aim_paused=1; send "record ??????????????????????????"
        else
          send "$fault_cmd"; send "fire off"; send "shot off"
        fi
        fault_cmd="shot, then $fault_cmd" ;;
    esac
    faults+=("$fault_cmd")
  fi

  # Memory figures.
  [ -z "$first_rss" ] && [ "$t_int" -ge 5 ] && first_rss=$(status_kb VmRSS)
  [ -z "$warm_hwm" ] && [ "$t_int" -ge "$warmup_s" ] && warm_hwm=$(status_kb VmHWM) &&
    echo "soak: after the warm-up (${warmup_s} s): peak RSS ${warm_hwm} kB"

  # Hang watch: the game polls the board every frame and redraws every tick.
  if [ "$t_int" -ge "$next_check" ]; then
    next_check=$((t_int + 5))
    count=$(requests)
    if [ "$count" != "$last_requests" ]; then last_requests=$count; last_requests_at=$t_int; fi
    hash=$(screen_hash)
    if [ "$hash" != "$last_hash" ]; then last_hash=$hash; last_hash_at=$t_int; fi
    if [ $((t_int - last_requests_at)) -gt "$hang_s" ]; then
      failure="hang: no board request for ${hang_s} s at ${t} s"; break
    fi
    if [ $((t_int - last_hash_at)) -gt "$hang_s" ]; then
      failure="hang: the screen did not change for ${hang_s} s at ${t} s"; break
    fi
    if [ "$t_int" -ge "$next_report" ]; then
      next_report=$((next_report + 60))
      echo "soak: ${t_int} s: RSS $(status_kb VmRSS) kB, peak $(status_kb VmHWM) kB," \
        "$(grep -c '^HIT' "$work/gallery.out" || true) hits, ${#faults[@]} faults"
    fi
  fi
  sleep 0.05
done

# --- the end -------------------------------------------------------------------
end_hwm=$(status_kb VmHWM)
end_rss=$(status_kb VmRSS)
if [ -z "$failure" ]; then
  [ "$fault_cmd" = unplug ] && send "plug"
  # The hardest moment to end the game: fire held down and the board stalling.
  send "answer normal"; send "delay 0"; send "shot on"; send "fire on"; sleep 0.5
  send "answer stall"; send "fire off"; sleep 1
  xdotool mousemove 640 360 key --window "$window" Escape 2>/dev/null
  for _ in $(seq 100); do alive || break; sleep 0.1; done
  if alive; then
    failure="hang: gallery still running 10 s after Escape"
  else
    exit_status=0
    wait "$sim_pid" || exit_status=$?
    sim_pid=''
    [ "$exit_status" -eq 0 ] || failure="gallery ended with status $exit_status after Escape"
  fi
fi

{
  echo "minutes: $minutes"
  echo "RSS 5 s after start: ${first_rss:-?} kB"
  echo "peak RSS after the warm-up (${warmup_s} s): ${warm_hwm:-?} kB"
  echo "peak RSS at the end: ${end_hwm:-?} kB (RSS ${end_rss:-?} kB)"
  if [ -n "$warm_hwm" ] && [ -n "$end_hwm" ]; then
    echo "peak growth after the warm-up: $((end_hwm - warm_hwm)) kB"
  fi
  echo "board requests: $(requests)"
  echo "hits: $(grep -c '^HIT' "$work/gallery.out" || true)"
  echo "faults (${#faults[@]}): $(printf '%s, ' "${faults[@]}" | sed 's/, $//')"
  echo "fire held: $(printf '%s\n' "${faults[@]}" | grep -c '^fire held' || true)," \
    "shots with a failing board: $(printf '%s\n' "${faults[@]}" | grep -c '^shot, then' || true)"
} | tee "$work/figures.txt"

if [ -z "$failure" ] && [ -n "$warm_hwm" ] && [ -n "$end_hwm" ] &&
  [ $((end_hwm - warm_hwm)) -gt "$max_growth_kb" ]; then
  failure="peak RSS grew by $((end_hwm - warm_hwm)) kB (limit $max_growth_kb kB)"
fi
if [ -n "$failure" ]; then
  echo "soak: FAILED: $failure"
  tail -n 20 "$work/gallery.out"
  exit 1
fi
echo "soak: passed"
