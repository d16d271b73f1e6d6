#!/usr/bin/env bash
# Publishing again after one picture changed: an album of 100 pictures of 3 MB published once,
# then one picture rewritten with other bytes and `albryn publish` run again (the real
# executable: it builds the pages, lists the server's folder, compares with its record of the
# last publish and sends only what changed), against `lftp -e "mirror -R --only-newer"` of the
# same folder to its own remote folder, in the same run, timed by hyperfine (each run preceded
# by changing the picture). Also the peak memory (/usr/bin/time -v) of a first publish of 10 and
# of 100 pictures. Targets: albryn at most 1.0 x lftp's time; peak memory growth from 10 to 100
# pictures under 20 MB. For scale, also the time of `albryn --version`: the start of the
# program (loading its libraries) without any work. Against pyftpdlib on loopback. Prints the
# figures; exits 1 when a target is missed.
# REPUBLISH_BENCH_RUNS sets the number of measured runs (5).
# Usage: bench/republish.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${REPUBLISH_BENCH_RUNS:-5}

cmake --build "$build" --target albryn albryn-regsvr TesselDLL KestrelDLL Plover >/dev/null
source "$(dirname "$0")/common.bash"
albryn=$(tool albryn)
for needed in lftp hyperfine; do
  command -v "$needed" >/dev/null || { echo "republish: $needed is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'stop_server; rm -rf "$work"' EXIT
# The run's own settings, publish record and cache, not the user's.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
register_components "$work"

picture() { jpeg_like 3145728 "$1"; }

# Two albums: 100 pictures, and 10 of them (the same files, linked) for the memory figure.
mkdir "$work/album" "$work/album10"
for i in $(seq -f %03g 1 100); do picture "$work/album/pic$i.jpg"; done
for i in $(seq -f %03g 1 10); do ln "$work/album/pic$i.jpg" "$work/album10/"; done
album_project "$work/album/bench.alb" "$work"/album/pic*.jpg
album_project "$work/album10/bench.alb" "$work"/album10/pic*.jpg

# pyftpdlib: its machine listings (MLSD) give lftp the times to the second that --only-newer
# needs (vsftpd lists recent files to the minute, and lftp then misses a change).
mkdir "$work/remote"
remote="$work/remote"
start_pyftpdlib "$remote" 2>/dev/null
publish() {  # ALBUM REMOTE-FOLDER
  exec_publish=${exec_publish:-}
  $exec_publish "$albryn" publish "$work/$1/bench.alb" --style thumb --no-auto-space --out "$work/$1/album.html" \
    --overwrite --host "127.0.0.1:$port" --user anonymous --folder "$2"
}
mirror() { lftp -p "$port" -u anonymous,x -e "set ftp:ssl-allow no; set net:max-retries 1; \
  mirror -R --only-newer --no-perms $work/album /lftp; bye" 127.0.0.1; }
# The peak memory of a publish, in kB.
peak_kb() {
  exec_publish="/usr/bin/time -v" publish "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
}

# First publishes: the memory of 10 and of 100 pictures, and the starting point of both
# contenders.
kb10=$(peak_kb album10 album10)
kb100=$(peak_kb album albryn)
mirror >/dev/null

# The change comes a second after the last publish, as lftp compares times to the second (the
# wait is not timed).
changing="$work/album/pic050.jpg"
export -f publish mirror picture jpeg_like
export albryn work port
hyperfine --shell bash --style basic --warmup 1 --runs "$runs" --prepare "sleep 1; picture $changing" \
  --export-json "$work/times.json" -n "albryn --version" '"$albryn" --version' \
  -n "albryn publish" "publish album albryn" -n "lftp mirror -R --only-newer" "mirror" >"$work/hyperfine.txt"
read -r start_s albryn_s lftp_s < <(python3 -c 'import json, sys; r = json.load(open(sys.argv[1]))["results"];
print(*(x["mean"] for x in r))' "$work/times.json")

# lftp ran last, after the last change: one more publish brings albryn's folder up to date too,
# sending that one picture alone.
sent=$(publish album albryn 2>&1 | grep '^Sending: pic' || true)
[ "$sent" = "Sending: pic050.jpg" ] || { echo "republish: after one change albryn sent: $sent" >&2; exit 1; }
# Both folders on the server hold every picture, byte for byte.
for f in "$work"/album/pic*.jpg; do
  for folder in albryn lftp; do
    cmp -s "$f" "$remote/$folder/${f##*/}" || { echo "republish: $folder: ${f##*/} differs" >&2; exit 1; }
  done
done

echo "republish: album of 100 pictures of 3 MB on pyftpdlib (loopback), one picture changed before each run; mean of $runs runs after a warm-up"
printf '  %-40s %8.3f s\n' "albryn publish" "$albryn_s" "lftp mirror -R --only-newer" "$lftp_s" \
  "albryn --version (start alone)" "$start_s"
check "albryn / lftp" "$(ratio "$albryn_s" "$lftp_s")" "<=" 1.0 " x"
printf '  %-40s %8.1f MB\n' "peak memory, first publish of 10" "$(ratio "$kb10" 1024)" \
  "peak memory, first publish of 100" "$(ratio "$kb100" 1024)"
check "peak memory growth, 10 to 100 pictures" "$(ratio $((kb100 - kb10)) 1024)" "<" 20 " MB"
exit $status
