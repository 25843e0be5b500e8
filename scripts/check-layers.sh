#!/usr/bin/env bash
# Checks the folders' structure: every product source file includes only from its own
# layer or below, every source folder has its place in the layer table, and no product or
# test-support source file is over 1,500 lines.
#
#   scripts/check-layers.sh [ROOT]
#   scripts/check-layers.sh --batches BUILD
#
# The layer table is the fenced block marked `layers` in ROOT/docs/ARCHITECTURE.md, read
# here and nowhere else, so the document and the check cannot drift apart. Its lines:
#
#   <rank> <folder> <folder> ...      folders of one layer; a higher rank sits above
#   <folder>: <folder> <folder> ...   a program of its own that includes only these
#
# The includes are read by check_layers_includes.py beside this script, as the
# preprocessor reads them: lines joined at a backslash-newline, comments taken for a blank,
# a byte-order mark skipped, "%:" for "#", #include_next and #import like #include. Product
# files are the C and C++ sources and headers under the table's folders (any of the usual
# endings, .inl among them) and every file an include of theirs reaches, whatever its
# ending. Each include is looked for as the compiler does:
#   - "path" beside the including file, then under the including program's own folder (a
#     program of its own), then under ROOT and in each folder the CMake files have a product
#     target search (target_include_directories, include_directories); ".." and "." are
#     resolved, and a header configure_file makes counts as its template's (which is read
#     in its place). Where no such file exists, it is taken under ROOT, or beside the
#     including file when it would lead out of ROOT ("../X/..." from a folder's top);
#   - <path> (and #include_next) the same, but not beside the including file;
# and the folder of each place that holds it is the one included from: where a name is
# found in two places, the one a target takes depends on its order of folders, so both
# must be allowed. Including from the own folder, or a header that is nowhere in the tree
# (a library's, such as <QWidget>), is no layer crossing. Including a file of the tree
# outside the table's folders (tests/, bench/, the root, a hidden or a build folder) fails:
# a header there would carry any include across the layers. So does a symbolic link
# anywhere in the tree (the compiler follows it, the folder it stands in says nothing), a
# header a CMake file forces into compilations (-include, -imacros) and a precompiled
# header of the tree's own. An include the check cannot read (through a macro, "#include
# SOME_HEADER") fails, naming it: a product file names its headers itself.
#
# --batches BUILD reads the unity sources of a configured build (the ones its build.ninja
# compiles) and fails on a batch that holds the files of more than one folder.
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

if [[ ${1-} == --batches ]]; then
  exec python3 "$(dirname "$0")/check_layers_includes.py" --batches "${2:?usage: $0 --batches BUILD}"
fi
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
# Read by the helper beside this script, as the preprocessor reads them (its status 1 is
# its findings, printed; 2 and more a fault of its own).
status=0
python3 "$(dirname "$0")/check_layers_includes.py" "$root" <<<"$table" || status=$?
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
