#!/bin/sh
# Regenerates the bundled character and item files from their plain forms:
#   data/sources/<name>.txt                -> data/Characters/<name>/<name>.hed
#   data/sources/<name>/<slot>/<item>.txt  -> data/Characters/<name>/Equipement/<slot>/<item>.wep
# Usage: tools/forge/make-bundled.sh [path/to/velloran-forge]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
forge=${1:-"$root/build-files/tools/forge/velloran-forge"}
sources="$root/data/sources"
target="$root/data/Characters"

[ -x "$forge" ] || { echo "make-bundled: no forge at $forge; build velloran-forge first" >&2; exit 1; }

# Writes through a temporary file so that a refused source leaves the old file.
forge_to() {
  out=$1
  shift
  mkdir -p "$(dirname "$out")"
  "$forge" "$@" >"$out.tmp" || { rm -f "$out.tmp"; echo "make-bundled: $out not written" >&2; exit 1; }
  mv "$out.tmp" "$out"
}

for source in "$sources"/*.txt; do
  name=$(basename "$source" .txt)
  forge_to "$target/$name/$name.hed" encode character <"$source"
  if [ -d "$sources/$name" ]; then
    for item in "$sources/$name"/*/*.txt; do
      [ -e "$item" ] || continue
      slot=$(basename "$(dirname "$item")")
      forge_to "$target/$name/Equipement/$slot/$(basename "$item" .txt).wep" encode item <"$item"
    done
  fi
done
echo "make-bundled: done"
