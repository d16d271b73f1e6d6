#!/usr/bin/env bash
# Upload speed and memory: 100 files of 3 MB and a page sent to a local vsftpd by the upload
# panel (upload_put_bench panel: Begin pressed, the upload session storing each file under a
# temporary name, checking its size with SIZE and renaming it into place, with the status box on
# an offscreen screen), against `lftp -e 'mirror -R'` of the same folder, in the same run. For
# comparison also the FTP client control alone (one STOR per file under its own name) and
# `curl -T` of the 100 files in one call. Our driver's time is that of the upload itself, from
# connecting to the end, without the start of a program with a window. Also the panel's peak
# memory for 10 files of 30 MB, to show that it does not grow with the file size.
# Targets: the panel at most 1.0 x lftp's wall time, the control at most 1.1 x curl's; peak
# memory with 30 MB files within 8 MB of that with 3 MB files. Prints the figures; exits 1 when
# a target is missed. Needs root (vsftpd).
# UPLOAD_BENCH_RUNS sets the number of measured runs (3).
# Usage: bench/upload.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${UPLOAD_BENCH_RUNS:-3}

cmake --build "$build" --target upload_put_bench >/dev/null
driver=$(find "$build" -name upload_put_bench -type f -perm -u+x -print -quit)
for tool in /usr/sbin/vsftpd curl lftp; do
  command -v "$tool" >/dev/null || { echo "upload: $tool is missing" >&2; exit 1; }
done

source "$(dirname "$0")/common.bash"
work=$(mktemp -d)
trap 'stop_server; rm -rf "$work"' EXIT
# The panel keeps its FTP log in the cache folder: the run's own, not the user's.
export XDG_CACHE_HOME="$work/cache"

# The files: 100 of 3 MB and 10 of 30 MB, random bytes behind a JPEG's first marker (the upload
# sends only files that read as pictures), each folder with its album page.
mkdir -p "$work/small" "$work/large"
picture() { { printf '\377\330\377\340'; head -c $(($1 - 4)) /dev/urandom; } >"$2"; }
for i in $(seq -f %03g 1 100); do picture 3145728 "$work/small/file$i.bin"; done
for i in $(seq -f %02g 1 10); do picture 31457280 "$work/large/file$i.bin"; done
for folder in small large; do echo "<HTML><BODY>album</BODY></HTML>" >"$work/$folder/album.html"; done

start_vsftpd "$work"

small=("$work"/small/*.bin)
large=("$work"/large/*.bin)
glob="{$(IFS=,; echo "${small[*]}")}"
url="ftp://127.0.0.1:$port"

# The driver prints the seconds of the upload itself (without the start of a program with a
# window), which are taken instead of its process's wall time.
run_panel() { "$driver" panel "127.0.0.1:$port" anonymous x "/pub/$1" "${@:2}" >"$work/inner"; }
run_control() { "$driver" control "127.0.0.1:$port" anonymous x "/pub/$1" "${@:2}" >"$work/inner"; }
run_curl() { curl -sS --user anonymous:x -T "$glob" "$url/pub/curl/"; }
run_lftp() {
  lftp -u anonymous,x -p "$port" -e "set ftp:ssl-allow no; set net:max-retries 1; \
    mirror -R --no-perms $work/small /pub/lftp; bye" 127.0.0.1 >/dev/null
}
fresh() { rm -rf "$work/anon/pub/$1"; mkdir "$work/anon/pub/$1"; chown ftp "$work/anon/pub/$1"; }

names=(panel lftp control curl)
labels=("upload panel" "lftp mirror -R" "FTP client control" "curl -T (one call)")
declare -A wall_s peak_kb each_s
for name in "${names[@]}"; do wall_s[$name]=0; peak_kb[$name]=0; each_s[$name]=""; done
for round in $(seq 0 "$runs"); do
  # Each round starts with another contender, so that none always runs first or last.
  for turn in "${!names[@]}"; do
    name=${names[$(( (turn + round) % ${#names[@]} ))]}
    fresh "$name"
    case $name in
      panel) cmd=(run_panel panel "$work/small/album.html" "${small[@]}") ;;
      control) cmd=(run_control control "${small[@]}") ;;
      *) cmd=("run_$name") ;;
    esac
    rm -f "$work/inner"
    read -r wall kb code < <({ /usr/bin/time -f '%e %M %x' bash -c "$(declare -f run_panel run_control \
      run_curl run_lftp); driver=$driver port=$port glob='$glob' url=$url work=$work; \"\$@\"" _ "${cmd[@]}" \
      >/dev/null; } 2>&1 | tail -1)
    # A round that failed would count with a short time: it stops the benchmark instead.
    [ "$code" = 0 ] || { echo "upload: $name failed in round $round (exit status $code)" >&2; exit 1; }
    [ -f "$work/inner" ] && wall=$(cat "$work/inner")
    [ "$round" -eq 0 ] && continue
    wall_s[$name]=$(awk -v a="${wall_s[$name]}" -v b="$wall" -v r="$runs" 'BEGIN { print a + b / r }')
    each_s[$name]+=" $wall"
    [ "$kb" -gt "${peak_kb[$name]}" ] && peak_kb[$name]=$kb
  done
done

# Every contender stored every file, byte for byte (checked on the last round).
for name in "${names[@]}"; do
  for f in "${small[@]}"; do
    cmp -s "$f" "$work/anon/pub/$name/${f##*/}" || { echo "upload: $name: ${f##*/} differs" >&2; exit 1; }
  done
done

# The panel sent the page too and left no temporary file.
cmp -s "$work/small/album.html" "$work/anon/pub/panel/album.html" || { echo "upload: panel: page differs" >&2; exit 1; }
[ "$(ls "$work/anon/pub/panel" | wc -l)" -eq 101 ] || { echo "upload: panel: stray files" >&2; exit 1; }

fresh large
read -r large_wall large_kb < <(/usr/bin/time -f '%e %M' "$driver" panel "127.0.0.1:$port" anonymous x \
  /pub/large "$work/large/album.html" "${large[@]}" 2>&1 >/dev/null | tail -1)
for f in "${large[@]}"; do cmp -s "$f" "$work/anon/pub/large/${f##*/}" || { echo "upload: large file differs" >&2; exit 1; }; done

echo "upload: 100 files of 3 MB (and the page, for the panel and lftp) to vsftpd on loopback; mean of $runs interleaved runs (each round in another order) after a warm-up"
printf '  %-22s %10s %14s   %s\n' contender "wall s" "peak memory" "each run, s"
for i in "${!names[@]}"; do
  name=${names[$i]}
  awk -v l="${labels[$i]}" -v w="${wall_s[$name]}" -v kb="${peak_kb[$name]}" -v each="${each_s[$name]}" \
    'BEGIN { printf "  %-22s %10.2f %11.1f MB  %s\n", l, w, kb / 1024, each }'
done
ratio() { awk -v a="${wall_s[$1]}" -v b="${wall_s[$2]}" 'BEGIN { printf "%.2f", a / b }'; }
ratio_lftp=$(ratio panel lftp)
ratio_curl=$(ratio control curl)
echo "  time ratio: panel / lftp = $ratio_lftp (target <= 1.0), control / lftp = $(ratio control lftp), control / curl = $ratio_curl (target <= 1.1)"
awk -v kb="$large_kb" -v w="$large_wall" 'BEGIN { printf "  panel, 10 files of 30 MB: %.2f s, peak memory %.1f MB\n", w, kb / 1024 }'
growth=$(( (large_kb - peak_kb[panel]) / 1024 ))
echo "  memory growth from 3 MB to 30 MB files: $growth MB (target <= 8)"
status=0
awk -v r="$ratio_curl" 'BEGIN { exit !(r > 1.1) }' && { echo "upload: slower than 1.1 x curl" >&2; status=1; }
awk -v r="$ratio_lftp" 'BEGIN { exit !(r > 1.0) }' && { echo "upload: the upload panel is slower than lftp mirror -R" >&2; status=1; }
[ "$growth" -gt 8 ] && { echo "upload: memory grows with the file size" >&2; status=1; }
exit $status
