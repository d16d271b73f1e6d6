#!/usr/bin/env bash
# Several transfers at once: an album of 100 pictures of 3 MB published with `albryn publish`
# (the real executable) to pyftpdlib limiting each connection to 4 MB/s (its throttled data
# handler), over 3 connections and over 1, against `lftp -e "mirror -R --parallel=3"` of the same
# folder, one run each in the same run of the script, each to an empty remote folder.
# Targets: albryn over 3 connections at most 1.0 x lftp's time, and at least 2.5 x faster than
# albryn over one connection. Prints the figures; exits 1 when a target is missed.
# Usage: bench/parallel.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rate=$((4 * 1024 * 1024))

cmake --build "$build" --target albryn albryn-regsvr TesselDLL KestrelDLL Plover >/dev/null
source "$(dirname "$0")/common.bash"
albryn=$(tool albryn)
command -v lftp >/dev/null || { echo "parallel: lftp is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'stop_server; rm -rf "$work"' EXIT
# The run's own settings, publish record and cache, not the user's.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
register_components "$work"

mkdir "$work/album" "$work/remote"
for i in $(seq -f %03g 1 100); do jpeg_like 3145728 "$work/album/pic$i.jpg"; done
album_project "$work/album/bench.alb" "$work"/album/pic*.jpg
start_pyftpdlib "$work/remote" --throttle "$rate" 2>/dev/null

publish() {  # CONNECTIONS REMOTE-FOLDER
  "$albryn" publish "$work/album/bench.alb" --style thumb --no-auto-space --out "$work/album/album.html" \
    --overwrite --host "127.0.0.1:$port" --user anonymous --folder "$2" --connections "$1" >/dev/null 2>&1
}
mirror() {
  lftp -p "$port" -u anonymous,x -e "set ftp:ssl-allow no; set net:max-retries 1; \
    mirror -R --parallel=3 --no-perms $work/album /lftp; bye" 127.0.0.1 >/dev/null
}
# Seconds that "$@" takes; a contender that fails stops the benchmark.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" || { echo "parallel: $* failed" >&2; exit 1; }
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { print e - s }'
}

three=$(seconds publish 3 three)
lftp_s=$(seconds mirror)
one=$(seconds publish 1 one)

# Every folder on the server holds every picture, byte for byte, and no temporary file.
for folder in three one lftp; do
  for f in "$work"/album/pic*.jpg; do
    cmp -s "$f" "$work/remote/$folder/${f##*/}" || { echo "parallel: $folder: ${f##*/} differs" >&2; exit 1; }
  done
  ! ls "$work/remote/$folder" | grep -q '\.part$' || { echo "parallel: $folder: temporary files left" >&2; exit 1; }
done

echo "parallel: album of 100 pictures of 3 MB to pyftpdlib (loopback) limiting each connection to 4 MB/s; one run each"
printf '  %-40s %8.2f s\n' "albryn publish --connections 3" "$three" "lftp mirror -R --parallel=3" "$lftp_s" \
  "albryn publish --connections 1" "$one"
check "albryn 3 connections / lftp" "$(ratio "$three" "$lftp_s")" "<=" 1.0 " x"
check "albryn 1 connection / 3 connections" "$(ratio "$one" "$three")" ">=" 2.5 " x"
exit $status
