#!/usr/bin/env bash
# Whether --record slows a presentation in the window: the demo's screens but the ones that wait for
# a person (hot spots, Live Text), played once through as a single screen that ends by itself, in a
# window of a virtual X server of the script's own, timed start to exit without a recording, with a
# GIF and with an MP4, in turn (RUNS of each, default 3, after a warm-up each), on any processor as on
# a desktop (CPU=LIST pins them to those). The player's clock is the real one there, so a recording
# that held the player up would make the run longer.
# Then the images of the window's GIF against the headless GIF of the same screen (gifsicle counts
# them; scripts/setup.sh gifsicle installs it).
# Usage: bench/window_record_cost.sh [RUNS]   (KELPY=binary times another build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
scripts/setup.sh gifsicle
source bench/lib.sh
release_kelpy
start_xvfb window_record_cost
export CPU=${CPU:-none}
cp -r "$(dirname "$kelpy")/demo/." "$work/"
cd "$work"
printf 'I %s\r\n' intro.scr drawing2.scr fonts.scr pictures.scr blocks.scr end.scr >show.scr
printf 'u\r\n' >>show.scr

plain=("$kelpy" show.scr)
gif=("$kelpy" --record window.gif show.scr)
mp4=("$kelpy" --record window.mp4 show.scr)
{ read -r plain_us; read -r gif_us; read -r mp4_us; } < <(in_turn_medians "$runs" plain gif mp4)
"$kelpy" --headless --record headless.gif show.scr >/dev/null
images() { gifsicle --info "$1" | grep -c '^  + image'; }
seconds() { gifsicle --info "$1" | grep -o 'delay [0-9.]*s' | awk '{ s += $2 } END { printf "%.2f", s }'; }
echo "the screen's own time: $(seconds headless.gif) s (the headless GIF's delays)"
echo "window, medians of $runs in turn (processors: $CPU): plain $(ms "$plain_us") ms," \
  "GIF $(ms "$gif_us") ms, MP4 $(ms "$mp4_us") ms"
echo "images: window GIF $(images window.gif) ($(seconds window.gif) s), headless GIF $(images headless.gif)"
