#!/bin/sh
# The fatal checks the fuzz targets reached most, over all their runs:
#
#   fuzz/checks.sh LOG_DIR [TARGET...]
#
# Reads LOG_DIR/<target>.checks.total (count, function, condition, by tabs;
# fuzz/run.sh keeps them) of the targets named, or of all, and prints the
# twenty checks reached most, with the targets that reached each.
set -u
logs=$1
shift
if [ $# -eq 0 ]; then
	set -- $(cd "$logs" && ls *.checks.total 2>/dev/null | sed 's/\.checks\.total$//')
fi
tab=$(printf '\t')
for name in "$@"; do
	[ -f "$logs/$name.checks.total" ] && sed "s/^/$name$tab/" "$logs/$name.checks.total"
done | awk -F '\t' '
	{ k = $3 "\t" $4; n[k] += $2; if (!index(" " who[k] " ", " " $1 " ")) who[k] = who[k] (who[k] ? " " : "") $1 }
	END { for (k in n) { split(k, f, "\t"); printf "%d\t%s: %s\t(%s)\n", n[k], f[1], f[2], who[k] } }' |
	sort -t "$tab" -k1,1nr | head -20 >"$logs/.checks.table"
if [ -s "$logs/.checks.table" ]; then
	echo "Fatal checks most reached (count, function: condition, targets):"
	sed 's/^/  /' "$logs/.checks.table"
else
	echo "No fatal check reached."
fi
rm -f "$logs/.checks.table"
