#!/bin/sh
# Where the sample game uses each condition and operator of the engine and
# each keyword of the scene description: a Markdown table made from
# `kvtool disasm` of every object file of the built game and from its scene
# texts, against the engine's own lists (the opcode table of
# src/script/opcodes.cpp, the keyword table of src/parsers/text.cpp).
#
#     sample/opcode_table.sh KVTOOL DATA_DIR [SOURCE_DIR]
#
# DATA_DIR is the built game's DATA folder (build/sample/DATA), SOURCE_DIR
# the tree (by default the one this script lies in). A script place reads
# FILE.mov N: statement N (from 1) of that object file's script; a scene
# place SCENE.SCN:LINE. The exit status is 0 when every opcode and keyword
# is used or named in the list below of those a game has no use for, 1
# otherwise (the missing ones are named on standard error), 2 for bad
# arguments or a tree or game without the lists.
set -eu

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
	echo "Usage: $0 KVTOOL DATA_DIR [SOURCE_DIR]" >&2
	exit 2
fi
kvtool=$1
data=$2
tree=${3:-$(dirname "$0")/..}
opcodes=$tree/src/script/opcodes.cpp
keywords=$tree/src/parsers/text.cpp
for f in "$opcodes" "$keywords"; do
	[ -r "$f" ] || { echo "$0: cannot read $f" >&2; exit 2; }
done
ls "$data"/mov/*.mov "$data"/SCN/*.SCN >/dev/null 2>&1 || {
	echo "$0: no object files or scenes in $data" >&2
	exit 2
}

# Keywords no sensible scene uses, each with the reason. The mirror modes
# X and XY set a top-to-bottom flip (1, 3), which the drawing ignores (it
# mirrors only left to right, mode Y): an object so flipped looks the same.
unused='X|Mirror X sets a top-to-bottom flip, which the drawing ignores (only the scripts'"'"' Y positions of the object turn with it)
XY|Mirror XY sets flip 3, which neither the drawing nor the left-to-right position arithmetic mirrors: the object looks and moves unflipped'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "kind number name" of every opcode of the engine's tables.
awk '/kConditionOpcodes\[\]/ { kind = "condition" } /kOperatorOpcodes\[\]/ { kind = "operator" }
	kind && match($0, /KV_OPCODE\([0-9]+, *(cop|oop)_[A-Za-z0-9_]+/) {
		s = substr($0, RSTART + 10, RLENGTH - 10); n = s; sub(/,.*/, "", n); sub(/.*, */, "", s)
		print kind, n, s
	}
	/^};/ { kind = "" }' "$opcodes" >"$work/opcodes"
# Every keyword of the scene description, in its table's order.
awk '/kSceneKeywords\[\] = \{/ { on = 1; next } on && /^};/ { on = 0 }
	on { while (match($0, /"[^"]*"/)) { print substr($0, RSTART + 1, RLENGTH - 2); $0 = substr($0, RSTART + RLENGTH) } }' \
	"$keywords" >"$work/keywords"
[ -s "$work/opcodes" ] && [ -s "$work/keywords" ] || {
	echo "$0: no opcode or keyword table found in $opcodes, $keywords" >&2
	exit 2
}

# "name place" for every opcode line of every script.
for mov in "$data"/mov/*.mov; do
	"$kvtool" disasm "$mov" | awk -v file="$(basename "$mov")" '
		$1 == "statement" { n++ }
		$1 ~ /^(cop|oop)_/ { print $1, file " " n }'
done >"$work/script_uses"
# "word place" for every word of every scene line, comments left out.
for scn in "$data"/SCN/*.SCN; do
	tr -d '\r' <"$scn" | awk -v file="$(basename "$scn")" '
		{ line = $0; sub(/\/\/.*/, "", line); if (line ~ /^[ \t]*[\/;]/) next
		  n = split(line, w, /[ \t`]+/); for (i = 1; i <= n; i++) if (w[i] != "") print w[i], file ":" NR }'
done >"$work/scene_uses"

# The places of one name in a uses file, the first few of them.
places() {
	awk -v name="$1" '$1 == name { $1 = ""; sub(/^ /, ""); if (!seen[$0]++) p[k++] = $0 }
		END { for (i = 0; i < k && i < 4; i++) printf "%s%s", (i ? ", " : ""), p[i]; if (k > 4) printf ", … (%d places)", k }' "$2"
}

missing=0
used=0
total=0
echo "| kind | number | name | where the sample uses it |"
echo "|---|---|---|---|"
while read -r kind number name; do
	total=$((total + 1))
	where=$(places "$name" "$work/script_uses")
	if [ -n "$where" ]; then
		used=$((used + 1))
	else
		where="NOT USED"
		missing=$((missing + 1))
		echo "$0: the sample's scripts do not use $kind $number $name" >&2
	fi
	echo "| $kind | $number | \`$name\` | $where |"
done <"$work/opcodes"
number=0
while read -r word; do
	total=$((total + 1))
	where=$(places "$word" "$work/scene_uses")
	reason=$(printf '%s\n' "$unused" | awk -F'|' -v w="$word" '$1 == w { print $2 }')
	if [ -n "$where" ]; then
		used=$((used + 1))
	elif [ -n "$reason" ]; then
		where="left out: $reason"
	else
		where="NOT USED"
		missing=$((missing + 1))
		echo "$0: the sample's scenes do not use the keyword $word" >&2
	fi
	echo "| keyword | $number | \"$word\" | $where |"
	number=$((number + 1))
done <"$work/keywords"
echo
echo "$used of $total used, $missing missing."
[ "$missing" -eq 0 ]
