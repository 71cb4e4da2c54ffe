#!/usr/bin/env bash
# The Windows programs under wine against the native ones: each command of the table runs in
# both, in virtual time, and what it writes must be the same bytes. Then a few live seconds in a
# window, whose screenshot must show a picture and whose sound, sent by wine to ALSA and by an
# ALSA configuration to a WAV file, must be there and not silent. Wine gets a prefix and a home
# of its own (it writes into $HOME even with WINEPREFIX set), made once for the whole run.
# Runs on an X server (the Makefile starts one); fails, never skips, when wine cannot start.
#   windows/test.sh NATIVE_BUILD WINDOWS_FOLDER   (the folder the zip holds)
set -euo pipefail
native=$(cd "$1" && pwd)
win=$(cd "$2" && pwd)
[ -n "${DISPLAY:-}" ] || { echo "windows-test: no X server (DISPLAY is not set)" >&2; exit 1; }
work=$(mktemp -d /tmp/glimo-windows-test.XXXXXX)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export HOME=$work/home WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
# The program's window, looked for once a second for 30 s (a search can fail outright when one
# of the windows wine makes and drops at start goes while it looks).
find_window() {
  for _ in $(seq 30); do
    id=$(xdotool search --onlyvisible --name '^glimo$' 2>/dev/null | head -1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 1
  done
  return 1
}

start=$(date +%s)
wine wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; echo "windows-test: wine did not start" >&2; exit 1; }
echo "windows-test: wine prefix made in $(( $(date +%s) - start )) s"

# NAME | PROGRAM | ARGUMENTS | OUTPUTS compared, named relative to the run's folder, which holds
# the tune (the gallery finds its data beside the program).
table=(
  "wav|glimo|--fast --video=none --wav=show.wav Dorp.mod 11025|show.wav"
  "screenshots|glimo|--fast --video=none --screenshot=5:a.png --screenshot=100:b.png --screenshot=300.5:c.png Dorp.mod|a.png b.png c.png"
  "window in virtual time|glimo|--fast --video=window --screenshot=60:w.png --wav=w.wav Dorp.mod|w.png w.wav"
  "port trace|glimo|--fast --video=none --key-at=6 --trace-ports=ports.txt Dorp.mod|ports.txt"
  "mkv|glimo|--video-file=part.mkv --start=30 --end=36 Dorp.mod 22050|part.mkv"
  "gif|glimo|--video-file=part.gif --start=60 --end=63 --video-size=320x240 Dorp.mod|part.gif"
  "device menu, input ended|glimo|--fast --video=none|"
  "gallery|glimo-gallery|--fast --video=none --screenshot=3:g1.png --screenshot=40:g2.png|g1.png g2.png"
)

for row in "${table[@]}"; do
  IFS='|' read -r name program args outputs <<<"$row"
  mkdir -p "$work/n" "$work/w"
  rm -f "$work"/n/* "$work"/w/*
  cp "$native/Dorp.mod" "$work/n/" && cp "$win/Dorp.mod" "$work/w/"
  # shellcheck disable=SC2086
  (cd "$work/n" && "$native/$program" $args >stdout.txt 2>stderr.txt </dev/null) && n_code=0 || n_code=$?
  t=$(date +%s%N)
  # shellcheck disable=SC2086
  (cd "$work/w" && wine "$win/$program.exe" $args >stdout.txt 2>stderr.txt </dev/null) && w_code=0 || w_code=$?
  ms=$(( ($(date +%s%N) - t) / 1000000 ))
  [ "$n_code" = "$w_code" ] || fail "$name: exit status $w_code under wine, $n_code natively ($(cat "$work/w/stderr.txt"))"
  for f in $outputs; do
    if [ ! -s "$work/n/$f" ]; then fail "$name: the native run wrote no $f"
    elif ! cmp -s "$work/n/$f" "$work/w/$f"; then fail "$name: $f differs from the native one"
    fi
  done
  if ! cmp -s "$work/w/stdout.txt" "$work/n/stdout.txt"; then
    fail "$name: standard output differs"
  fi
  echo "windows-test: $name: ${outputs:-its output} the same ($ms ms under wine)"
done

# A name the build has no encoder for is refused as a bad option, with the reason.
(cd "$work/w" && wine "$win/glimo.exe" --video-file=x.mp4 Dorp.mod >/dev/null 2>stderr.txt </dev/null) && code=0 || code=$?
[ "$code" = 64 ] || fail "mp4: exit status $code, not 64"
grep -q 'GPL' "$work/w/stderr.txt" || fail "mp4: the message does not give the reason: $(cat "$work/w/stderr.txt")"
[ ! -e "$work/w/x.mp4" ] || fail "mp4: a file was left"

# The device menu in the window, as a text screen of what the program writes; its letter from
# the window (the PC speaker), then the show in virtual time, against the same choice natively.
rm -f "$work"/n/* "$work"/w/*
cp "$native/Dorp.mod" "$work/n/" && cp "$win/Dorp.mod" "$work/w/"
(cd "$work/n" && printf a | "$native/glimo" --fast --video=none --screenshot=20:m.png >stdout.txt 2>stderr.txt) || fail "menu: the native run failed"
(cd "$work/w" && exec timeout 60 wine "$win/glimo.exe" --fast --video=window --screenshot=20:m.png \
   >stdout.txt 2>stderr.txt </dev/null) &
menu=$!
window=$(find_window) || true
[ -n "$window" ] && xdotool windowfocus --sync "$window" key a || fail "menu: no window to press a letter in"
wait "$menu" && code=0 || code=$?
[ "$code" = 0 ] || fail "menu: exit status $code ($(cat "$work/w/stderr.txt"))"
cmp -s "$work/n/m.png" "$work/w/m.png" || fail "menu: the picture after the menu differs from the native one"
cmp -s "$work/n/stdout.txt" "$work/w/stdout.txt" || fail "menu: standard output differs"
echo "windows-test: device menu in the window: a letter pressed there, the same picture and output"

# Standard input a pipe that stays open and says nothing: the run ends all the same.
rm -f "$work"/w/*
cp "$win/Dorp.mod" "$work/w/"
exec 3< <(sleep 120)
sleeper=$!
(cd "$work/w" && timeout 60 wine "$win/glimo.exe" --fast --video=none Dorp.mod >/dev/null 2>&1 <&3) && code=0 || code=$?
exec 3<&-
kill "$sleeper" 2>/dev/null || true
[ "$code" = 0 ] || fail "open pipe: exit status $code (124: the run did not end)"
echo "windows-test: open pipe: the run ends with its standard input still open"

# In a console (wine makes one of a terminal: script gives it a pseudo-terminal): the menu's
# letter as a console key, and Ctrl-C as the console's control event, which ends a live run in
# order with 130 and its sound file whole.
rm -f "$work"/w/*
cp "$win/Dorp.mod" "$work/w/"
in_console() { (cd "$work/w" && timeout 60 script -qfec "wine $(printf %q "$win/glimo.exe") $1" /dev/null >/dev/null); }
(sleep 3; printf p) | in_console "--fast --video=none" && code=0 || code=$?
[ "$code" = 2 ] || fail "console: the menu's P gave exit status $code, not 2"
(sleep 4; printf '\003'; sleep 5) | in_console "--video=none --wav=cc.wav Dorp.mod" && code=0 || code=$?
[ "$code" = 130 ] || fail "console: Ctrl-C gave exit status $code, not 130"
python3 -c "import sys, wave; w = wave.open(sys.argv[1]); assert w.getnframes() >= 2 * w.getframerate()" "$work/w/cc.wav" ||
  fail "console: the sound file of the run Ctrl-C ended is not whole"
echo "windows-test: console: a key at the menu, Ctrl-C ends a live run with 130 and a whole sound file"

# Live: the window for a few seconds (a key at 8 s ends the show at its next stage), its picture
# at 4 s and an F12 snapshot sent by xdotool, its sound through Windows' own sound path (wine's
# ALSA driver), which the ALSA configuration in wine's home sends to a WAV file.
cat >"$HOME/.asoundrc" <<EOF
pcm.!default { type file; slave.pcm "null"; file "$work/live-sound.wav"; format "wav" }
pcm.null { type null }
EOF
# A new wineserver reads the configuration afresh.
wineserver -k >/dev/null 2>&1 || true
rm -f "$work"/w/*
cp "$win/Dorp.mod" "$work/w/"
t=$(date +%s)
(cd "$work/w" && exec timeout 60 wine "$win/glimo.exe" --key-at=8 --screenshot=4:live.png Dorp.mod 22050 \
   >stdout.txt 2>stderr.txt </dev/null) &
live=$!
window=$(find_window) || true
if [ -n "$window" ]; then
  sleep 4  # well into the title, on a busy machine too
  xdotool windowfocus --sync "$window" key F12 || fail "live: xdotool could not press F12"
else
  fail "live: no window named glimo came up"
fi
wait "$live" && code=0 || code=$?
echo "windows-test: live: $(( $(date +%s) - t )) s"
[ "$code" = 0 ] || fail "live: exit status $code ($(cat "$work/w/stderr.txt"))"
python3 - "$work/live-sound.wav" "$work/w/live.png" "$work/w/glimo-0001.png" <<'EOF' || failed=1
import struct, sys, zlib
wav, pngs = sys.argv[1], sys.argv[2:]
ok = True
def fail(why):
    global ok
    print("FAIL: live: " + why, file=sys.stderr)
    ok = False
for png in pngs:
    try:
        data = open(png, "rb").read()
        width, height = struct.unpack(">II", data[16:24])
        idat, at = b"", 8
        while at < len(data):
            n, kind = struct.unpack(">I4s", data[at:at + 8])
            if kind == b"IDAT":
                idat += data[at + 8:at + 8 + n]
            at += 12 + n
        rows = zlib.decompress(idat)
        colours = {rows[y * (width + 1) + 1 + x] for y in range(height) for x in range(width)}
        if (width, height) != (640, 480) or len(colours) < 2:
            fail(f"{png} is {width}x{height} with {len(colours)} colours")
    except (OSError, ValueError, struct.error, zlib.error) as e:
        fail(f"no picture ({e})")
try:
    raw = open(wav, "rb").read()
    tag, channels, rate = struct.unpack("<HHI", raw[20:28])
    bits = struct.unpack("<H", raw[34:36])[0]
    samples = raw[44:]
    width = bits // 8
    seconds = len(samples) / (rate * channels * width)
    kind = {(1, 16): "h", (3, 32): "f", (1, 32): "i"}.get((tag, bits))
    count = len(samples) // width
    values = struct.unpack(f"<{count}{kind}", samples[:count * width]) if kind else ()
    full = {"h": 32768, "f": 1.0, "i": 2 ** 31}.get(kind, 1)
    peak = max((abs(v) / full for v in values), default=0)
    # The device plays the show's mix rate in real time: about the run's length, not silent.
    if rate != 22050 or not 2 <= seconds <= 60 or peak < 0.05:
        fail(f"the sound is {seconds:.1f} s at {rate} Hz, {channels} channels of {bits} bits, peak {peak:.3f}")
    else:
        print(f"windows-test: live: a picture at 4 s, a snapshot, {seconds:.1f} s of sound at {rate} Hz, peak {peak:.2f}")
except (OSError, ValueError, struct.error) as e:
    fail(f"no sound file ({e})")
sys.exit(0 if ok else 1)
EOF

echo "windows-test: $(( $(date +%s) - start )) s in all"
[ "$failed" = 0 ] || { echo "windows-test: FAILED" >&2; exit 1; }
echo "windows-test: passed"
