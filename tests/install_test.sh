#!/usr/bin/env bash
# `cmake --install` into a DESTDIR gives the programs, the window module, one manual page for each
# program, the authors' manual, the documentation and the demo, and the installed player finds its
# window module and plays the installed demo.
#   tests/install_test.sh BUILD_DIR LIBDIR
set -euo pipefail
build=$1
libdir=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null

status=0
for file in bin/kelpy bin/kelpy-font bin/kelpy-scramble "$libdir/kelpy/kelpy-window.so" \
  share/man/man1/kelpy.1 share/man/man1/kelpy-font.1 share/man/man1/kelpy-scramble.1 \
  share/man/man5/kelpy.5 share/doc/kelpy/README.md share/doc/kelpy/LICENSE \
  share/kelpy/demo/kelpy.cfg share/kelpy/demo/auto.txt share/kelpy/demo/TITLE.QFN \
  share/kelpy/demo/SUNSET.PCX; do
  [ -e "$root/usr/$file" ] || { echo "missing: /usr/$file"; status=1; }
done
for program in kelpy kelpy-font kelpy-scramble; do
  [ -x "$root/usr/bin/$program" ] || { echo "not executable: /usr/bin/$program"; status=1; }
done
for page in "$root"/usr/share/man/man1/*.1 "$root"/usr/share/man/man5/*.5; do
  warnings=$(man -l --warnings=all "$page" 2>&1 >/dev/null) || true
  [ -z "$warnings" ] || { echo "$page: $warnings"; status=1; }
done

# Without a display the player reaches its window module and then finds no display: the module was
# found where the install put it.
err=$(cd "$root" && env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/kelpy" x.scr 2>&1 >/dev/null) || true
case "$err" in
  *"no display available"*) ;;
  *) echo "the installed player did not reach its window module: $err"; status=1 ;;
esac
# --demo finds the installed demo from the installed program, and every file it names is there: the
# checker reads it all, and a headless run in auto mode goes round it to its last screen.
work=$(mktemp -d)
trap 'rm -rf "$root" "$work"' EXIT
checked=$(cd "$work" && "$root/usr/bin/kelpy" --check --demo) || { echo "--check --demo: $checked"; status=1; }
case "$checked" in
  *": no warnings") ;;
  *) echo "the installed demo is incomplete: $checked"; status=1 ;;
esac
if ! (cd "$work" && "$root/usr/bin/kelpy" --headless --demo \
  --events "$root/usr/share/kelpy/demo/auto.txt" --screenshot end.png >/dev/null 2>err.txt); then
  echo "kelpy --demo failed: $(cat "$work/err.txt")"; status=1
fi
[ -s "$work/end.png" ] || { echo "kelpy --demo left no screenshot"; status=1; }
[ ! -s "$work/err.txt" ] || { echo "kelpy --demo said: $(cat "$work/err.txt")"; status=1; }
exit $status
