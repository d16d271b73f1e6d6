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
for i in $(seq -f %03g 1 100); do jpeg_like 3145728 "$work/small/file$i.bin"; done
for i in $(seq -f %02g 1 10); do jpeg_like 31457280 "$work/large/file$i.bin"; done
for folder in small large; do echo "<HTML><BODY>album</BODY></HTML>" >"$work/$folder/album.html"; done

start_vsftpd "$work"

small=("$work"/small/*.bin)
large=("$work"/large/*.bin)
glob="{$(IFS=,; echo "${small[*]}")}"
url="ftp://127.0.0.1:$port"

# The driver prints the seconds of the upload itself (without the start of a program with a
# window), which are taken instead of its process's wall time. The files go to the functions
# through the environment, as a newline-separated list.
export driver port glob url work
export small_list=$(printf '%s\n' "${small[@]}")
run_panel() {
  mapfile -t files <<<"$small_list"
  "$driver" panel "127.0.0.1:$port" anonymous x /pub/panel "$work/small/album.html" "${files[@]}" >"$work/inner"
}
run_control() {
  mapfile -t files <<<"$small_list"
  "$driver" control "127.0.0.1:$port" anonymous x /pub/control "${files[@]}" >"$work/inner"
}
run_curl() { curl -sS --user anonymous:x -T "$glob" "$url/pub/curl/"; }
run_lftp() {
  lftp -u anonymous,x -p "$port" -e "set ftp:ssl-allow no; set net:max-retries 1; \
    mirror -R --no-perms $work/small /pub/lftp; bye" 127.0.0.1 >/dev/null
}
export -f run_panel run_control run_curl run_lftp
prepare_run() { rm -rf "$work/anon/pub/$1"; mkdir "$work/anon/pub/$1"; chown ftp "$work/anon/pub/$1"; }

names=(panel lftp control curl)
labels=("upload panel" "lftp mirror -R" "FTP client control" "curl -T (one call)")
measure_rounds upload

# Every contender stored every file, byte for byte (checked on the last round).
for name in "${names[@]}"; do
  for f in "${small[@]}"; do
    cmp -s "$f" "$work/anon/pub/$name/${f##*/}" || { echo "upload: $name: ${f##*/} differs" >&2; exit 1; }
  done
done

# The panel sent the page too and left no temporary file.
cmp -s "$work/small/album.html" "$work/anon/pub/panel/album.html" || { echo "upload: panel: page differs" >&2; exit 1; }
[ "$(ls "$work/anon/pub/panel" | wc -l)" -eq 101 ] || { echo "upload: panel: stray files" >&2; exit 1; }

prepare_run large
read -r large_wall large_kb < <(/usr/bin/time -f '%e %M' "$driver" panel "127.0.0.1:$port" anonymous x \
  /pub/large "$work/large/album.html" "${large[@]}" 2>&1 >/dev/null | tail -1)
for f in "${large[@]}"; do cmp -s "$f" "$work/anon/pub/large/${f##*/}" || { echo "upload: large file differs" >&2; exit 1; }; done

echo "upload: 100 files of 3 MB (and the page, for the panel and lftp) to vsftpd on loopback; mean of $runs interleaved runs (each round in another order) after a warm-up"
print_contenders
awk -v kb="$large_kb" -v w="$large_wall" 'BEGIN { printf "  panel, 10 files of 30 MB: %.2f s, peak memory %.1f MB\n", w, kb / 1024 }'
echo "  control / lftp: $(ratio "${wall_s[control]}" "${wall_s[lftp]}") (for scale)"
check "time ratio panel / lftp" "$(ratio "${wall_s[panel]}" "${wall_s[lftp]}")" "<=" 1.0 x
check "time ratio control / curl" "$(ratio "${wall_s[control]}" "${wall_s[curl]}")" "<=" 1.1 x
check "memory growth, 3 MB to 30 MB files" "$(( (large_kb - peak_kb[panel]) / 1024 ))" "<=" 8 " MB"
exit $status
