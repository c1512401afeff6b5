#!/usr/bin/env bash
# Generates the game's sound files into assets/ (committed; rerun only to change them).
# Needs espeak-ng, sox and vorbis-tools.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

ogg() {  # ogg IN.wav OUT.ogg: mono, 22 kHz, trimmed, normalised
  sox "$1" -r 22050 -c 1 -b 16 "$tmp/n.wav" silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse norm -3
  oggenc -Q -q 3 -o "$2" "$tmp/n.wav"
}

# Spoken numbers, one clip per number named by the number.
mkdir -p assets/AudioNumbers
for n in $(seq 1 75); do
  espeak-ng -v en-us+f3 -s 140 -p 55 -w "$tmp/v.wav" "$n"
  ogg "$tmp/v.wav" "assets/AudioNumbers/$n.ogg"
done

# The column letters, spoken.
mkdir -p assets/Sounds/Letters
for l in B I N G O; do
  espeak-ng -v en-us+f3 -s 130 -p 55 -w "$tmp/v.wav" "$l"
  ogg "$tmp/v.wav" "assets/Sounds/Letters/$l.ogg"
done

# Effects, synthesised.
mkdir -p assets/Sounds
fx() { sox -n -r 22050 -c 1 -b 16 "$tmp/fx.wav" "${@:2}"; oggenc -Q -q 3 -o "assets/Sounds/$1.ogg" "$tmp/fx.wav"; }
fx click      synth 0.05 sine 1200 fade 0 0.05 0.04 vol 0.6
fx daub       synth 0.12 sine 660:990 fade 0 0.12 0.1 vol 0.7
fx wrong      synth 0.25 square 180 fade 0 0.25 0.2 vol 0.35
fx tick       synth 0.04 sine 2000 fade 0 0.04 0.03 vol 0.5
fx popup_open synth 0.18 sine 440:880 fade 0 0.18 0.12 vol 0.6
fx popup_close synth 0.18 sine 880:440 fade 0 0.18 0.12 vol 0.6
fx ball       synth 0.35 pinknoise band 800 400 fade 0.02 0.35 0.25 vol 0.8
fx coin       synth 0.08 sine 1320 synth 0.2 sine 1760 fade 0 0.28 0.2 vol 0.6
sox -n -r 22050 -c 1 -b 16 "$tmp/a.wav" synth 0.12 sine 523 vol 0.6
sox -n -r 22050 -c 1 -b 16 "$tmp/b.wav" synth 0.12 sine 659 vol 0.6
sox -n -r 22050 -c 1 -b 16 "$tmp/c.wav" synth 0.12 sine 784 vol 0.6
sox -n -r 22050 -c 1 -b 16 "$tmp/d.wav" synth 0.35 sine 1047 fade 0 0.35 0.3 vol 0.6
sox "$tmp/a.wav" "$tmp/b.wav" "$tmp/c.wav" "$tmp/d.wav" "$tmp/bingo.wav"
oggenc -Q -q 3 -o assets/Sounds/bingo.ogg "$tmp/bingo.wav"
sox "$tmp/d.wav" "$tmp/c.wav" "$tmp/b.wav" "$tmp/a.wav" "$tmp/bad.wav" pitch -400
oggenc -Q -q 3 -o assets/Sounds/bad_bingo.ogg "$tmp/bad.wav"
sox "$tmp/a.wav" "$tmp/c.wav" "$tmp/d.wav" "$tmp/lvl.wav" reverb 40
oggenc -Q -q 3 -o assets/Sounds/level_up.ogg "$tmp/lvl.wav"
sox "$tmp/c.wav" "$tmp/d.wav" "$tmp/chest.wav" reverb 30
oggenc -Q -q 3 -o assets/Sounds/chest_open.ogg "$tmp/chest.wav"

# Music: four short loops built from chord progressions: the lobby, card selection, the round and
# the results.
mkdir -p assets/Music
loop() {  # loop NAME TEMPO_SECONDS NOTES...
  local name=$1 len=$2; shift 2
  local parts=()
  local i=0
  for chord in "$@"; do
    sox -n -r 22050 -c 1 -b 16 "$tmp/m$i.wav" synth "$len" pluck ${chord%%-*} synth "$len" sine mix ${chord##*-} \
      fade 0.01 "$len" 0.05 vol 0.35
    parts+=("$tmp/m$i.wav")
    i=$((i + 1))
  done
  sox "${parts[@]}" -b 16 "$tmp/$name.wav" reverb 25
  oggenc -Q -q 2 -o "assets/Music/$name.ogg" "$tmp/$name.wav"
}
loop start 0.5 C4-E3 G4-G3 A4-A3 F4-F3 C4-E3 G4-G3 F4-F3 G4-G3 E4-C3 G4-E3 A4-F3 B4-G3 C5-C3 G4-E3 F4-D3 G4-G3
loop cards 0.45 D4-D3 F4-D3 A4-F3 D5-F3 G4-G3 B4-G3 D5-B3 G4-B3 A4-A3 C5-A3 E5-C4 A4-C4 D4-D3 A4-F3 F4-D3 D4-D3
loop round 0.35 A4-A2 C5-A2 E5-A2 C5-A2 F4-F2 A4-F2 C5-F2 A4-F2 G4-G2 B4-G2 D5-G2 B4-G2 E4-E2 G4-E2 B4-E2 G4-E2
loop summary 0.55 F4-F3 A4-F3 C5-A3 F5-A3 E5-C4 C5-C4 G4-E3 C5-E3 D5-Bb3 Bb4-Bb3 F4-D3 Bb4-D3 C5-C3 G4-C3 E4-C3 F4-F3
echo "sounds written to assets/"
