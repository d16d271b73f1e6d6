#!/usr/bin/env bash
# The gallery style's generation speed and memory: 100 generated 4000 x 3000 JPEGs, each made
# into four copies (thumbnails at 1x and 2x, display copies of 1024 and 2048 px) from one decode,
# against two vipsthumbnail processes at once (each on half of the pictures) making only the
# 2048 px copy. Targets: at most 1.0 x their time, peak memory under 300 MB. Prints the
# figures, with the CPU seconds of both (on a busy machine the times follow the other load, the
# CPU seconds much less); exits 1 when a target is missed.
# Usage: bench/gallery.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
count=100
runs=${GALLERY_BENCH_RUNS:-3}

cmake --build "$build" --target webgen_thumb_bench imaging_make_photos >/dev/null
source "$(dirname "$0")/common.bash"
generator=$(tool webgen_thumb_bench)

photos=$(webgen_photos)
files=("$photos"/photo*.jpg)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/albryn" "$work/vips"
# Each run starts without the record of earlier runs' copies, so that every picture is made
# (bench/regenerate.sh measures generating again).
printf 'rm -rf %q\nXDG_CACHE_HOME=%q exec %q --style gallery %q "$@"\n' "$work/cache" "$work/cache" "$generator" \
  "$work/albryn" >"$work/albryn.sh"
printf 'exec vipsthumbnail -s 2048 -o %q "$@"\n' "$work/vips/%s.jpg[Q=80,strip]" >"$work/vips.sh"
half=$((count / 2))
{
  printf 'bash %q %s &\n' "$work/vips.sh" "$(printf '%q ' "${files[@]:0:half}")"
  printf 'bash %q %s\nwait\n' "$work/vips.sh" "$(printf '%q ' "${files[@]:half}")"
} >"$work/vips2.sh"

# Interleaved rounds, each starting with the other contender; round 0 warms up.
names=(albryn vips2)
declare -A mean_s mean_cpu
for name in "${names[@]}"; do mean_s[$name]=0; mean_cpu[$name]=0; done
for round in $(seq 0 "$runs"); do
  for turn in "${!names[@]}"; do
    name=${names[$(( (turn + round) % ${#names[@]} ))]}
    case $name in
      vips2) cmd=(bash "$work/vips2.sh") ;;
      *) cmd=(bash "$work/albryn.sh" "${files[@]}") ;;
    esac
    read -r wall cpu < <(/usr/bin/time -f '%e %U %S' "${cmd[@]}" 2>&1 >/dev/null | tail -1 |
                          awk '{ print $1, $2 + $3 }')
    [ "$round" -eq 0 ] && continue
    mean_s[$name]=$(awk -v a="${mean_s[$name]}" -v t="$wall" -v r="$runs" 'BEGIN { print a + t / r }')
    mean_cpu[$name]=$(awk -v a="${mean_cpu[$name]}" -v t="$cpu" -v r="$runs" 'BEGIN { print a + t / r }')
  done
done
peak_kb=$(/usr/bin/time -f %M bash "$work/albryn.sh" "${files[@]}" 2>&1 >/dev/null | tail -1)

made=$(find "$work/albryn" -name 'album-*-l.jpg' | wc -l)
size=$(image_size "$work/albryn/album-1-l.jpg")
if [ "$made" -ne "$count" ] || [ "$size" != 2048x1536 ] || [ ! -s "$work/albryn/album.html" ]; then
  echo "gallery: made $made display copies of $size" >&2
  exit 1
fi

echo "gallery: $count pictures of 4000 x 3000, four copies each, $(nproc) cores; mean of $runs interleaved runs after a warm-up"
echo "  (load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); the times hold on a quiet machine, the CPU"
echo "  seconds, user and system, also on a busy one)"
printf '  %-36s %10s %10s %10s\n' "" time "CPU time" "peak"
awk -v s="${mean_s[albryn]}" -v c="${mean_cpu[albryn]}" -v kb="$peak_kb" \
  'BEGIN { printf "  %-36s %9.2fs %9.2fs %7.1f MB\n", "gallery generation", s, c, kb / 1024 }'
awk -v s="${mean_s[vips2]}" -v c="${mean_cpu[vips2]}" \
  'BEGIN { printf "  %-36s %9.2fs %9.2fs\n", "vipsthumbnail x2 on halves, 2048 px", s, c }'
echo "  CPU time / two vipsthumbnail processes: $(ratio "${mean_cpu[albryn]}" "${mean_cpu[vips2]}")"
check "time / two vipsthumbnail processes" "$(ratio "${mean_s[albryn]}" "${mean_s[vips2]}")" "<=" 1.0
check "peak memory" "$(awk -v kb="$peak_kb" 'BEGIN { print kb / 1024 }')" "<" 300 " MB"
exit $status
