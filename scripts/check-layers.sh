#!/usr/bin/env bash
# Checks that every product source file includes only from its own layer or below.
#
#   scripts/check-layers.sh [ROOT]
#
# The layer table is the fenced block marked `layers` in ROOT/docs/ARCHITECTURE.md, read
# here and nowhere else, so the document and the check cannot drift apart. Its lines:
#
#   <rank> <folder> <folder> ...      folders of one layer; a higher rank sits above
#   <folder>: <folder> <folder> ...   a program of its own that includes only these
#
# An include counts when it names a folder of the table ("stream/CScope_Decoder.h"); an
# include of a file in the same folder ("BASE_COMM.h") or of a library header (<...>) is
# not a layer crossing. Each include from a layer above is printed as
#   file:line: includes "folder/..." (layer rank folder) from layer rank folder
# and the script fails with their count.
set -euo pipefail

root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
doc="$root/docs/ARCHITECTURE.md"
[[ -f "$doc" ]] || { echo "check-layers: no $doc" >&2; exit 2; }

table=$(awk '/^```layers[[:space:]]*$/ { inside = 1; next }
             inside && /^```/        { exit }
             inside                  { print }' "$doc")
[[ -n "$table" ]] || { echo "check-layers: $doc has no \`\`\`layers block" >&2; exit 2; }

# The product folders the table names, so grep reads only those.
folders=$(printf '%s\n' "$table" | awk '{ for (i = 1; i <= NF; ++i) {
                                             f = $i; sub(/:$/, "", f)
                                             if (f !~ /^[0-9]+$/) print f } }' | sort -u)
cd "$root"
present=()
for f in $folders; do [[ -d "$f" ]] && present+=("$f"); done
[[ ${#present[@]} -gt 0 ]] || { echo "check-layers: none of the table's folders is in $root" >&2; exit 2; }

# grep prints path:line:text; awk reads the table first (through a here-string), then the
# includes. A file with no matching include gives grep's status 1, which is no failure.
{ grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.c' \
       '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "${present[@]}" || true; } |
awk -v table="$table" '
  BEGIN {
    n = split(table, rows, "\n")
    for (r = 1; r <= n; ++r) {
      k = split(rows[r], w, /[[:space:]]+/)
      if (k == 0 || w[1] == "") continue
      if (w[1] ~ /:$/) {                       # a program of its own and what it may include
        prog = w[1]; sub(/:$/, "", prog); own[prog] = 1
        for (i = 2; i <= k; ++i) allowed[prog, w[i]] = 1
        continue
      }
      for (i = 2; i <= k; ++i) rank[w[i]] = w[1] + 0
    }
    bad = 0
  }
  {
    colon1 = index($0, ":"); file = substr($0, 1, colon1 - 1)
    rest = substr($0, colon1 + 1); colon2 = index(rest, ":")
    line = substr(rest, 1, colon2 - 1); text = substr(rest, colon2 + 1)
    split(file, parts, "/"); from = parts[1]
    match(text, /"[^"\/]+\//); to = substr(text, RSTART + 1, RLENGTH - 2)
    if (to == from) next
    if (from in own) {
      if (!((from, to) in allowed) && ((to in rank) || (to in own))) {
        printf "%s:%s: includes \"%s/...\" (%s) from %s, which may include only its own folder and what the table lists for it\n",
               file, line, to, (to in rank) ? "layer " rank[to] " " to : to, from
        ++bad
      }
      next
    }
    if (!(to in rank) || !(from in rank)) next
    if (rank[to] > rank[from]) {
      printf "%s:%s: includes \"%s/...\" (layer %d %s) from layer %d %s\n",
             file, line, to, rank[to], to, rank[from], from
      ++bad
    }
  }
  END {
    if (bad) { printf "check-layers: %d include%s from a layer above\n", bad, bad == 1 ? "" : "s"; exit 1 }
  }'
