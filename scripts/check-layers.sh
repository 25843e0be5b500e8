#!/usr/bin/env bash
# Checks the folders' structure: every product source file includes only from its own
# layer or below, every source folder has its place in the layer table, and no product or
# test-support source file is over 1,500 lines.
#
#   scripts/check-layers.sh [ROOT]
#
# The layer table is the fenced block marked `layers` in ROOT/docs/ARCHITECTURE.md, read
# here and nowhere else, so the document and the check cannot drift apart. Its lines:
#
#   <rank> <folder> <folder> ...      folders of one layer; a higher rank sits above
#   <folder>: <folder> <folder> ...   a program of its own that includes only these
#
# Product files are the C and C++ sources (.h .hh .hpp .hxx .inc .ipp .tcc .c .cc .cpp
# .cxx) under the table's folders. Every #include of theirs is read:
#   - "path" is looked for as the compiler does: beside the including file, then under the
#     including program's own folder (a program of its own), then under ROOT; ".." and "."
#     are resolved. Where no such file exists, it is taken under ROOT, or beside the
#     including file when it would lead out of ROOT ("../X/..." from a folder's top);
#   - <path> the same, but not beside the including file;
# and the folder the resolved path lies in is the one included from. Including from the
# including file's own folder or from outside the table (a library header such as
# <QWidget>, a file of tests/) is no layer crossing. An include the check cannot read
# (through a macro, "#include SOME_HEADER") fails, naming it: a product file names its
# headers itself.
#
# Every top-level folder of ROOT that holds a C or C++ source anywhere in it is product
# code and must be in the table, except the tests' and the measurements' own (tests,
# bench, fuzz, which may include from any layer), build folders (build, build-*) and
# hidden ones.
#
# Size: a product file, or a test-support file (every header under tests/, every source of
# tests/sim/ and of a support/ folder under tests/), of more than 1,500 lines fails,
# unless it is one of the known exceptions below.
#
# Each finding is printed as "file:line: ..." or "folder/: ..." or "file: N lines ...",
# and the script fails (status 1) with a count of each kind; 2 when the table is missing.
set -euo pipefail

root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
doc="$root/docs/ARCHITECTURE.md"
[[ -f "$doc" ]] || { echo "check-layers: no $doc" >&2; exit 2; }

max_lines=1500
# Files over the size limit that pass for now, each with its line count when it was
# listed. Each is to be split by what it holds, and its split takes its line off the list;
# a listed file that is no longer over the limit fails until its line goes.
known_large=()

table=$(awk '/^```layers[[:space:]]*$/ { inside = 1; next }
             inside && /^```/        { exit }
             inside                  { print }' "$doc")
[[ -n "$table" ]] || { echo "check-layers: $doc has no \`\`\`layers block" >&2; exit 2; }

# The product folders the table names.
folders=$(printf '%s\n' "$table" | awk '{ for (i = 1; i <= NF; ++i) {
                                             f = $i; sub(/:$/, "", f)
                                             if (f !~ /^[0-9]+$/) print f } }' | sort -u)
cd "$root"
present=()
for f in $folders; do [[ -d "$f" ]] && present+=("$f"); done
[[ ${#present[@]} -gt 0 ]] || { echo "check-layers: none of the table's folders is in $root" >&2; exit 2; }

source_names=(-name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' -o -name '*.inc' -o -name '*.ipp'
              -o -name '*.tcc' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.cxx')
grep_names=()
for n in "${source_names[@]}"; do [[ $n == -* ]] || grep_names+=("--include=$n"); done

problems=0

# ---- folders the table does not place ----
unplaced=0
for d in */; do
  d=${d%/}
  case "$d" in tests | bench | fuzz | build | build-*) continue ;; esac
  grep -qxF -- "$d" <<<"$folders" && continue
  if [[ -n $(find "$d" -type f \( "${source_names[@]}" \) -print -quit) ]]; then
    echo "$d/: holds C or C++ sources, but the layer table (docs/ARCHITECTURE.md) does not place it"
    unplaced=$((unplaced + 1))
  fi
done
if ((unplaced)); then
  echo "check-layers: $unplaced folder$( ((unplaced == 1)) || echo s) the table does not place"
  problems=$((problems + unplaced))
fi

# ---- includes ----
# awk reads the product files' names first (to look an include up as the compiler does),
# then grep's path:line:text of every include line. A tree without includes gives grep's
# status 1, which is no failure.
status=0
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
    upward = 0; unreadable = 0
  }
  # The path with "." and ".." resolved, or "" when it leads out of the root.
  function norm(p,   n, a, i, k, s, out) {
    n = split(p, a, "/"); k = 0
    for (i = 1; i <= n; ++i) {
      if (a[i] == "" || a[i] == ".") continue
      if (a[i] == "..") { if (k == 0) return ""; --k; continue }
      s[++k] = a[i]
    }
    out = s[1]
    for (i = 2; i <= k; ++i) out = out "/" s[i]
    return out
  }
  # Where an include of path p from a file in folder dir lands: the first place the
  # compiler looks that holds such a file, else under the root, else beside the file.
  function resolve(p, quoted, dir, from,   c) {
    if (quoted && (c = norm(dir "/" p)) != "" && (c in exists)) return c
    if ((from in own) && (c = norm(from "/" p)) != "" && (c in exists)) return c
    if ((c = norm(p)) != "") return c
    return quoted ? norm(dir "/" p) : ""
  }
  FNR == NR { exists[$0] = 1; next }
  {
    colon1 = index($0, ":"); file = substr($0, 1, colon1 - 1)
    rest = substr($0, colon1 + 1); colon2 = index(rest, ":")
    line = substr(rest, 1, colon2 - 1); text = substr(rest, colon2 + 1)
    split(file, parts, "/"); from = parts[1]
    dir = file; sub(/\/[^\/]*$/, "", dir)
    spec = text; sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", spec)
    if (match(spec, /^"[^"]*"/) || match(spec, /^<[^>]*>/)) {
      written = substr(spec, 1, RLENGTH)
      path = substr(written, 2, RLENGTH - 2)
      target = resolve(path, substr(written, 1, 1) == "\"", dir, from)
    } else {
      what = spec; sub(/[[:space:]]*(\/\/.*|\/\*.*)?$/, "", what)
      printf "%s:%s: includes through a macro (%s), which the check cannot read: name the header itself\n",
             file, line, what == "" ? "nothing on the line" : what
      ++unreadable
      next
    }
    if (index(target, "/") == 0) next         # a file at the root or outside it: no folder
    to = target; sub(/\/.*/, "", to)
    if (to == from) next
    if (from in own) {
      if (!((from, to) in allowed) && ((to in rank) || (to in own))) {
        printf "%s:%s: includes %s (%s) from %s, which may include only its own folder and what the table lists for it\n",
               file, line, written, (to in rank) ? "layer " rank[to] " " to : to, from
        ++upward
      }
      next
    }
    if (!(to in rank) || !(from in rank)) next
    if (rank[to] > rank[from]) {
      printf "%s:%s: includes %s (layer %d %s) from layer %d %s\n",
             file, line, written, rank[to], to, rank[from], from
      ++upward
    }
  }
  END {
    if (upward) printf "check-layers: %d include%s from a layer above\n", upward, upward == 1 ? "" : "s"
    if (unreadable) printf "check-layers: %d include%s through a macro\n", unreadable, unreadable == 1 ? "" : "s"
    exit (upward + unreadable) ? 1 : 0
  }' <(find "${present[@]}" -type f \( "${source_names[@]}" \) | sed 's|^\./||') \
     <({ grep -rnE "${grep_names[@]}" '^[[:space:]]*#[[:space:]]*include([^_[:alnum:]]|$)' "${present[@]}" || true; }) ||
  status=$?
((status == 0 || status == 1)) || exit "$status"
((status == 0)) || problems=$((problems + 1))

# ---- sizes ----
large=0
while read -r count file; do
  [[ $file == total ]] && continue
  listed=""
  for entry in "${known_large[@]}"; do
    [[ ${entry% *} == "$file" ]] && listed=${entry##* }
  done
  if ((count > max_lines)) && [[ -z $listed ]]; then
    echo "$file: $count lines, over the $max_lines a source file may have: split it by what it holds"
    large=$((large + 1))
  elif ((count <= max_lines)) && [[ -n $listed ]]; then
    echo "$file: $count lines, no longer over $max_lines: take it off the known exceptions in scripts/check-layers.sh"
    large=$((large + 1))
  fi
done < <({ find "${present[@]}" -type f \( "${source_names[@]}" \) -print0
           if [[ -d tests ]]; then
             find tests -type f \( \( -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' \) -o \
                                  \( \( -path 'tests/sim/*' -o -path '*/support/*' \) \( "${source_names[@]}" \) \) \) -print0
           fi
         } | xargs -0 -r wc -l)
if ((large)); then
  echo "check-layers: $large file$( ((large == 1)) || echo s) over the size limit or wrongly listed"
  problems=$((problems + large))
fi

((problems == 0)) || exit 1
