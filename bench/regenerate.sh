#!/usr/bin/env bash
# Generating an album again: the "thumb" style with thumbnails for 100 generated 4000 x 3000
# JPEGs (12 MP), through the generation driver. Measured in the same run:
#   first       the first generation (no record of earlier thumbnails: every picture is made)
#   unchanged   generating again with nothing changed (pages written, no picture decoded)
#   one changed generating again after one picture was touched
#   one thumb   vipsthumbnail -s '100x75!' on that one picture
# Targets: unchanged at least 20 x faster than first; one changed at most 2 x (one thumb +
# unchanged), "unchanged" standing for writing the pages. Prints the figures; exits 1 when a
# target is missed.
# Usage: bench/regenerate.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
count=100
runs=${REGENERATE_BENCH_RUNS:-5}

cmake --build "$build" --target webgen_thumb_bench imaging_make_photos >/dev/null
source "$(dirname "$0")/common.bash"
generator=$(tool webgen_thumb_bench)

photos=$(webgen_photos)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The album's pictures: links to the shared ones, and a copy of the one that changes.
mkdir "$work/pictures"
for f in "$photos"/photo*.jpg; do ln -s "$f" "$work/pictures/$(basename "$f")"; done
changing="$work/pictures/photo50.jpg"
rm "$changing"
cp "$photos/photo50.jpg" "$changing"
files=("$work/pictures"/photo*.jpg)
export XDG_CACHE_HOME="$work/cache"

generate() { "$generator" "$work/out" "${files[@]}" >/dev/null; }
# Seconds that "$@" takes.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { print e - s }'
}
first_run() { rm -rf "$work/out" "$XDG_CACHE_HOME"; generate; }
one_changed() { touch "$changing"; generate; }
one_thumb() { vipsthumbnail -s '100x75!' -o "$work/one.jpg[Q=80]" "$changing"; }

# Interleaved rounds (round 0 warms up), each measure taken the same number of times.
declare -A mean_s=([first]=0 [unchanged]=0 [one]=0 [thumb]=0)
for round in $(seq 0 "$runs"); do
  first=$(seconds first_run)
  unchanged=$(seconds generate)
  one=$(seconds one_changed)
  thumb=$(seconds one_thumb)
  [ "$round" -eq 0 ] && continue
  for name in first unchanged one thumb; do
    mean_s[$name]=$(awk -v a="${mean_s[$name]}" -v s="${!name}" -v r="$runs" 'BEGIN { print a + s / r }')
  done
done

made=$(find "$work/out" -name 'thumb*.jpg' | wc -l)
if [ "$made" -ne "$count" ] || [ ! -s "$work/out/album.html" ]; then
  echo "regenerate: made $made thumbnails" >&2
  exit 1
fi

echo "regenerate: \"thumb\" album of $count pictures of 4000 x 3000, $(nproc) cores; mean of $runs interleaved runs after a warm-up"
printf '  %-40s %9.3fs\n' "first generation" "${mean_s[first]}" \
  "again, nothing changed" "${mean_s[unchanged]}" \
  "again, 1 of $count pictures changed" "${mean_s[one]}" \
  "vipsthumbnail of that one picture" "${mean_s[thumb]}"
check "first / unchanged (speed-up)" "$(ratio "${mean_s[first]}" "${mean_s[unchanged]}")" ">=" 20 " x"
peer=$(awk -v a="${mean_s[thumb]}" -v b="${mean_s[unchanged]}" 'BEGIN { print a + b }')
check "one changed / (one thumb + pages)" "$(ratio "${mean_s[one]}" "$peer")" "<=" 2
exit $status
