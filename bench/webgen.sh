#!/usr/bin/env bash
# Album generation speed and memory: the "thumb" style with thumbnails for 100 generated
# 4000 x 3000 JPEGs (the generation driver, thumbnails on one thread more than there are
# cores), against vipsthumbnail -s '100x75!' run once over the same files in the same run.
# Targets: at most 0.6 x vipsthumbnail's time and at most the time of two vipsthumbnail processes
# on the halves (the two-core limit); peak memory under 200 MB. Prints the figures;
# exits 1 when a target is missed.
# Usage: bench/webgen.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
count=100
runs=${WEBGEN_BENCH_RUNS:-5}

cmake --build "$build" --target webgen_thumb_bench imaging_make_photos >/dev/null
source "$(dirname "$0")/common.bash"
generator=$(tool webgen_thumb_bench)

photos=$(webgen_photos)
files=("$photos"/photo*.jpg)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/albryn" "$work/vips"
# Each run starts without the record of earlier runs' thumbnails, so that every picture is made
# (bench/regenerate.sh measures generating again).
printf 'rm -rf %q\nXDG_CACHE_HOME=%q exec %q %q "$@"\n' "$work/cache" "$work/cache" "$generator" "$work/albryn" >"$work/albryn.sh"
printf 'exec vipsthumbnail -s "100x75!" -o %q "$@"\n' "$work/vips/%s.jpg[Q=80]" >"$work/vips.sh"
# The same work split over two vipsthumbnail processes at once: what two cores can give, as a
# reference for how close the generation comes to the machine's limit.
half=$((count / 2))
{
  printf 'bash %q %s &\n' "$work/vips.sh" "$(printf '%q ' "${files[@]:0:half}")"
  printf 'bash %q %s\nwait\n' "$work/vips.sh" "$(printf '%q ' "${files[@]:half}")"
} >"$work/vips2.sh"

# Interleaved rounds, each starting with another contender, so that a drift of the machine's
# speed during the run (the caches, other load) falls on all three alike. Round 0 warms up.
names=(albryn vips vips2)
declare -A peak_kb mean_s
for name in "${names[@]}"; do mean_s[$name]=0; done
for round in $(seq 0 "$runs"); do
  for turn in "${!names[@]}"; do
    name=${names[$(( (turn + round) % ${#names[@]} ))]}
    case $name in
      vips2) cmd=(bash "$work/vips2.sh") ;;
      *) cmd=(bash "$work/$name.sh" "${files[@]}") ;;
    esac
    start=$(date +%s.%N)
    "${cmd[@]}" >/dev/null
    end=$(date +%s.%N)
    [ "$round" -eq 0 ] && continue
    mean_s[$name]=$(awk -v a="${mean_s[$name]}" -v s="$start" -v e="$end" -v r="$runs" 'BEGIN { print a + (e - s) / r }')
  done
done
for name in albryn vips; do
  peak_kb[$name]=$(/usr/bin/time -f %M bash "$work/$name.sh" "${files[@]}" 2>&1 >/dev/null | tail -1)
done

made=$(find "$work/albryn" -name 'thumb*.jpg' | wc -l)
size=$(image_size "$work/albryn/thumbphoto01.jpg")
if [ "$made" -ne "$count" ] || [ "$size" != 100x75 ] || [ ! -s "$work/albryn/album.html" ]; then
  echo "webgen: made $made thumbnails of $size" >&2
  exit 1
fi

echo "webgen: \"thumb\" album of $count pictures of 4000 x 3000, $(nproc) cores; mean of $runs interleaved runs (each round in another order) after a warm-up"
printf '  %-28s %10s %14s\n' contender "wall time" "peak memory"
for name in albryn vips; do
  label=$([ "$name" = albryn ] && echo "album generation" || echo "vipsthumbnail")
  awk -v l="$label" -v s="${mean_s[$name]}" -v kb="${peak_kb[$name]}" \
    'BEGIN { printf "  %-28s %9.2fs %11.1f MB\n", l, s, kb / 1024 }'
done

awk -v s="${mean_s[vips2]}" -v b="${mean_s[vips]}" \
  'BEGIN { printf "  %-28s %9.2fs (%.2f of one vipsthumbnail: the two-core limit)\n", "vipsthumbnail x2 on halves", s, s / b }'
check "time / vipsthumbnail's" "$(ratio "${mean_s[albryn]}" "${mean_s[vips]}")" "<=" 0.6
check "time / the two-core limit" "$(ratio "${mean_s[albryn]}" "${mean_s[vips2]}")" "<=" 1.0
check "peak memory" "$(awk -v kb="${peak_kb[albryn]}" 'BEGIN { print kb / 1024 }')" "<" 200 " MB"
exit $status
