#!/usr/bin/env bash
# Writes seed inputs for keys_fuzz into DIR: short games, spelt as keys and
# dice, that reach the board, the popups, the winner box, the release box and
# both ways out. A token is a key name, a letter or digit, or dN (a die of N).
set -eu
dir=${1:?usage: key_seeds.sh DIR}
mkdir -p "$dir"

declare -A named=([Enter]=1C0D [Space]=3920 [Backspace]=0E08 [Left]=4B00 [F1]=3B00
  [F2]=3C00 [F3]=3D00 [F5]=3F00 [Alt-F10]=7100 [Ctrl-P]=1910 [Ctrl-O]=180F
  [Ctrl-Q]=1011 [Ctrl-S]=1F13)
scans=(1E 30 2E 20 12 21 22 23 17 24 25 26 32 31 18 19 10 13 1F 14 16 2F 11 2D 15 2C)  # a..z

# The input's two bytes for a token: a BIOS key word, scan code first, or FF
# and the rigged draw (face - 1).
word() {
  local t=$1 code
  case $t in
    d[1-6]) printf 'FF%02X' $(( ${t#d} - 1 )) ;;
    [1-9]) printf '%02X%02X' $(( t + 1 )) "'$t" ;;
    [a-zA-Z])
      code=$(printf '%d' "'$(tr 'A-Z' 'a-z' <<<"$t")")
      printf '%s%02X' "${scans[code - 97]}" "'$t" ;;
    *) printf '%s' "${named[$t]:?unknown token $t}" ;;
  esac
}

seed() {
  local name=$1 bytes="" w t
  shift
  for t in "$@"; do
    w=$(word "$t")
    bytes+="\\x${w:0:2}\\x${w:2:2}"
  done
  printf "$bytes" >"$dir/$name"
}

S="d1 d2 d3 d4 d5 d6"  # a straight
five_straights="$S Space $S Space $S Space $S Space $S Enter"

seed leave 1 z o e Enter $five_straights F1 Enter F2 N
seed endgame 2 A n n Enter B o b Enter $five_straights d2 d2 d2 d3 d4 d6 Enter F3 Enter \
  F2 x Space d1 d3 d3 d4 d6 d6
seed tie 2 A n n Enter B o b Enter $five_straights $five_straights Y 1 D e e Enter \
  d2 d3 d4 d6 d6 d2 F3 Enter Q
seed popups 2 A n n Enter B o b Enter $S F1 Enter F2 Enter F3 Enter Ctrl-P Enter Ctrl-O Enter \
  Ctrl-Q Enter Space d2 d3 d4 d6 d6 d2 Space d5 d2 d3 d4 d6 d6 Enter
seed keepers 1 C y Enter d5 d2 d3 d4 d6 d2 Space d5 d5 d5 d3 d4 Space d1 d1 Space \
  d1 d1 d1 d2 d3 d4 Enter d6 d6 d6 d6 d6 d6 Enter
seed setup 7 F1 Enter 3 a b c d e f g h i j k Backspace m a r y Space a n n Left Ctrl-S n \
  Enter Enter d2 d3 d4 d6 d6 d2 Enter d2 d3 d4 d6 d6 d2
seed release 1 E d Enter d5 d2 d3 d4 d6 d2 Alt-F10 x Enter
seed sound F5 1 E d Enter d2 d3 d4 d6 d6 d2 F5 Space d2 d3 d4 d6 d6 d2 Space
