#!/usr/bin/env bash
# SFTP upload speed and memory: 100 files of 3 MB and a page sent over SSH to a local OpenSSH
# sshd (its own configuration, host key and port; a key login) by the upload panel
# (upload_put_bench sftp-panel: Begin pressed on a site whose encryption box says SFTP, the
# upload session storing each file under a temporary name, checking its size and renaming it
# into place), against OpenSSH's own `sftp -b` batch put of the same files, in the same run.
# Also the panel's peak memory for 10 files of 30 MB, to show that it does not grow with the
# file size. Targets: the panel at most 1.0 x sftp -b's wall time; peak memory with 30 MB files
# within 8 MB of that with 3 MB files. Prints the figures; exits 1 when a target is missed.
# Needs root (sshd).
# SFTP_BENCH_RUNS sets the number of measured runs (3).
# Usage: bench/sftp.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${SFTP_BENCH_RUNS:-3}

cmake --build "$build" --target upload_put_bench >/dev/null
source "$(dirname "$0")/common.bash"
driver=$(tool upload_put_bench)
for program in /usr/sbin/sshd sftp ssh-keygen ssh-keyscan; do
  command -v "$program" >/dev/null || { echo "sftp: $program is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'stop_server; rm -rf "$work"' EXIT
# The panel's FTP log and the SSH keys are the run's own, not the user's.
export XDG_CACHE_HOME="$work/cache" HOME="$work/home"
unset SSH_AUTH_SOCK
start_sshd "$work"

# The files: random bytes behind a JPEG's first marker (the upload sends only files that read as
# pictures), each folder with its album page.
mkdir -p "$work/small" "$work/large"
for i in $(seq -f %03g 1 100); do jpeg_like 3145728 "$work/small/file$i.bin"; done
for i in $(seq -f %02g 1 10); do jpeg_like 31457280 "$work/large/file$i.bin"; done
for folder in small large; do echo "<HTML><BODY>album</BODY></HTML>" >"$work/$folder/album.html"; done
small=("$work"/small/*.bin)
large=("$work"/large/*.bin)
{ echo "cd $work/site/sftp"; for f in "$work"/small/*; do echo "put $f"; done; } >"$work/batch"

# The files go to the functions through the environment, as newline-separated lists.
export driver port work
export small_list=$(printf '%s\n' "${small[@]}")
run_panel() {
  mapfile -t files <<<"$small_list"
  "$driver" sftp-panel "127.0.0.1:$port" root "" panel "$work/small/album.html" "${files[@]}" >"$work/inner"
}
run_sftp() {
  sftp -q -b "$work/batch" -P "$port" -o UserKnownHostsFile="$HOME/.ssh/known_hosts" \
    -i "$HOME/.ssh/id_ed25519" root@127.0.0.1 >/dev/null
}
export -f run_panel run_sftp

names=(panel sftp)
labels=("upload panel (SFTP)" "sftp -b (OpenSSH)")
prepare_run() { rm -rf "${work:?}/site/$1"; mkdir "$work/site/$1"; }
measure_rounds sftp

# Both stored every file, byte for byte (checked on the last round); the panel also the page,
# and no temporary file.
for name in "${names[@]}"; do
  for f in "${small[@]}"; do
    cmp -s "$f" "$work/site/$name/${f##*/}" || { echo "sftp: $name: ${f##*/} differs" >&2; exit 1; }
  done
done
cmp -s "$work/small/album.html" "$work/site/panel/album.html" || { echo "sftp: panel: page differs" >&2; exit 1; }
[ "$(ls "$work/site/panel" | wc -l)" -eq 101 ] || { echo "sftp: panel: stray files" >&2; exit 1; }

rm -rf "$work/site/large"
mkdir "$work/site/large"
read -r large_wall large_kb < <(/usr/bin/time -f '%e %M' "$driver" sftp-panel "127.0.0.1:$port" root "" \
  large "$work/large/album.html" "${large[@]}" 2>&1 >/dev/null | tail -1)
for f in "${large[@]}"; do cmp -s "$f" "$work/site/large/${f##*/}" || { echo "sftp: large file differs" >&2; exit 1; }; done

echo "sftp: 100 files of 3 MB to OpenSSH's sshd on loopback; mean of $runs interleaved runs after a warm-up"
print_contenders
awk -v kb="$large_kb" -v w="$large_wall" 'BEGIN { printf "  panel, 10 files of 30 MB: %.2f s, peak memory %.1f MB\n", w, kb / 1024 }'
check "time ratio panel / sftp -b" "$(ratio "${wall_s[panel]}" "${wall_s[sftp]}")" "<=" 1.0 x
check "memory growth, 3 MB to 30 MB files" "$(( (large_kb - peak_kb[panel]) / 1024 ))" "<=" 8 " MB"
exit $status
