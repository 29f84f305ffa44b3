#!/usr/bin/env bash
# A long survival run of the real program, headless, with its resident memory sampled every 2 s and the Lua heap
# printed from the developer console every 1,000 frames: the way to see whether memory creeps in play.
#   scripts/memory-run.sh [build dir, default build/dev] [frames, default 200000] [output dir, default /tmp/memory-run]
#                         [seconds: stop the run then, default 0 = when its frames are done]
#                         [nuke (default): a nuke with every console line | crowd: none, the crowd grows]
#                         [screen, default 480x320]
#                         [unpaced (default): as fast as it draws | paced: 60 frames a second, as a display shows them]
# llvmpipe draws on the program's thread unless LP_NUM_THREADS in the environment says otherwise; a player's run,
# paced and drawn by llvmpipe's threads, is: LP_NUM_THREADS=8 scripts/memory-run.sh build/dev 49636 /tmp/m 0 crowd \
# 1024x600 paced
# The run's own menu (tests/apps/zentarok/data/survival/mainmenu.lua) starts the Mars survival map at once; the
# console line keeps the player alive and drops a nuke, so monsters keep spawning and dying (or, with "crowd", only
# keeps the player alive, so the survival map's crowd grows as long as it spawns). Taps in the corner
# skip the intro (there they only move the player). Output: rss.txt (seconds, frames presented, VmRSS KB), out.txt
# ("MEM" lines: steps, Lua KB, monsters alive), shot.png (the last frame), and on standard output the resident
# memory at the end of each minute of game time.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/dev}")
frames=${2:-200000}
out=${3:-/tmp/memory-run}
limit=${4:-0}
mode=${5:-nuke}
screen=${6:-480x320}
pacing=0
[ "${7:-unpaced}" = paced ] && pacing=60
rm -rf "$out" && mkdir -p "$out/app" "$out/data"

# The application folder: the build's packages, with this run's menu in place of the game's.
cp -r "$build/content/stage" "$out/stage"
cp tests/apps/zentarok/data/survival/mainmenu.lua "$out/stage/menu/mainmenu.lua"
"$build/tools/vorntool/vorntool" pak create "$out/stage" "$out/app/data.pak" > /dev/null
for file in data-retina.pak data-android.pak data-normal.pak android_intro.mp4 android_cs1.mp4 android_cs2.mp4 \
            android_cs3.mp4; do
  [ -e "$build/app/native/$file" ] && ln -s "$build/app/native/$file" "$out/app/$file"
done

# The input: the console line every 1,000 frames (typed as keys, 40 a frame), a corner tap every 20 (so that even
# at a few frames a second on a busy machine the pads are never left alone long enough to pause the level).
python3 - "$frames" "$mode" > "$out/input.txt" <<'PY'
import sys
frames = int(sys.argv[1])
nuke = sys.argv[2] != 'crowd'
signs = {"'": 31, '/': 32, '.': 33, '=': 34, ';': 35, ',': 36, '-': 37, '[': 38, ']': 39}
shifted = {'"': 31, '?': 32, '>': 33, '+': 34, ':': 35, '<': 36, '_': 37, '{': 38, '}': 39}
events = []
def press(frame, key, shift=False):
    if shift: events.append((frame, 'keydown shift'))
    events.append((frame, 'keydown ' + key)); events.append((frame, 'keyup ' + key))
    if shift: events.append((frame, 'keyup shift'))
# A million hit points, topped up every 1,000 frames (the HUD's health bar holds its width in an int).
line = ("lua PlayerHP=1e6 RegenerationRate=1e6 " + ("GameManager:NukeFromTheSky() " if nuke else "") +
        "print('MEM',Ticks,math.floor(collectgarbage('count')),AliveMonsters())")
for start in range(200, frames - 50, 1000):
    press(start, 'tilde')
    frame = start + 1
    for n, c in enumerate(line, 1):
        if c == ' ': press(frame, 'space')
        elif c.islower() or c.isdigit(): press(frame, c)
        elif c.isupper(): press(frame, c.lower(), True)
        elif c in ')!@#$%^&*(': press(frame, str(')!@#$%^&*('.index(c)), True)
        elif c in signs: press(frame, str(signs[c]))
        elif c in shifted: press(frame, str(shifted[c]), True)
        if n % 40 == 0: frame += 1
    press(frame, 'enter')
    press(start + 3 + len(line) // 40, 'tilde')
for frame in range(100, frames - 20, 20):
    events.append((frame, 'touchdown 1 5 315')); events.append((frame + 1, 'touchup 1 5 315'))
events.sort(key=lambda e: e[0])
print('\n'.join('%d %s' % e for e in events))
PY

cd "$build"
# Driven by its frames (game time is frames / 60 however fast the machine draws) and seeded, so two runs play
# alike; the frames it presented are counted from VORN_FRAME_TIMES.
LP_NUM_THREADS=${LP_NUM_THREADS:-0} VORN_PLATFORM=headless VORN_PACING="$pacing" VORN_CLOCK=frames VORN_SEED=1 \
  VORN_SCREEN="$screen" VORN_FRAMES="$frames" VORN_FRAME_TIMES="$out/frames.txt" VORN_SCREENSHOT="$out/shot.png" \
  VORN_INPUT="$out/input.txt" VORN_APP_DIR="$out/app/" VORN_DATA_DIR="$out/data/" ./zentarok > "$out/out.txt" 2>&1 &
pid=$!
seconds=0
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/VmRSS/{print $2}' "/proc/$pid/status" 2>/dev/null || true)
  frames_done=$( (wc -l < "$out/frames.txt") 2>/dev/null || echo 0)
  [ -n "$rss" ] && echo "$seconds $frames_done $rss" >> "$out/rss.txt"
  sleep 2
  seconds=$((seconds + 2))
  if [ "$limit" -gt 0 ] && [ "$seconds" -ge "$limit" ]; then
    kill "$pid" 2>/dev/null || true
  fi
done
status=0
wait "$pid" || status=$?
echo "exit status $status; resident KB: first minute's peak $(awk '$2 <= 3600 && $3 > m {m = $3} END {print m}' "$out/rss.txt"), \
peak $(awk '$3 > m {m = $3} END {print m}' "$out/rss.txt"), last $(awk 'NF == 3 {v = $3} END {print v}' "$out/rss.txt")"
echo "game minute, resident KB at its end:"
awk 'NF == 3 {minute = int($2 / 3600); last[minute] = $3; if (minute > top) top = minute}
     END {for (m = 0; m <= top; ++m) if (m in last) print m + 1, last[m]}' "$out/rss.txt"
