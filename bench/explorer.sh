#!/usr/bin/env bash
# FTP Explorer: a remote folder of 40 000 files listed by pyftpdlib on loopback (offering LIST
# only, the form ftputil reads), parsed and shown in the explorer's details view (from the
# listing's arrival to the filled view), against Debian's python3-ftputil parsing the same listing
# text in the same run. Target: at least 5 times faster than ftputil. Also printed: the longest
# time the event loop waited meanwhile, which says whether the window stays responsive while it
# parses. The processor times of both sides are printed beside the clock times: on a busy
# machine they say what the clock cannot.
set -euo pipefail
build=${1:-build}
source "$(dirname "$0")/common.bash"
tool="$build/albryn/explorer/explorer_listing_bench"
[ -x "$tool" ] || { echo "explorer.sh: $tool is missing (build the explorer_listing_bench target)"; exit 1; }
work=$(mktemp -d)
server_pid=
trap '[ -n "$server_pid" ] && kill "$server_pid"; rm -rf "$work"' EXIT
export ALBRYN_CLASS_REGISTRY="$work/classes.reg" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$work/run"
files=40000

# Pictures, pages, archives and folders with spaces and non-ASCII letters in their names.
mkdir "$work/site"
/usr/bin/python3 - "$work/site" "$files" <<'PY'
import os, random, sys
random.seed(11)
root, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    name = random.choice([f"photo{i}.jpg", f"My Trip ({i}).JPG", f"page_{i}.html", f"Grüße {i}.txt", f"a{i}.zip"])
    if i % 50 == 0:
        os.mkdir(os.path.join(root, f"folder {i}"))
    else:
        with open(os.path.join(root, name), "wb") as f:
            f.truncate(random.randint(0, 5_000_000))
PY

coproc SERVER { exec /usr/bin/python3 "$(dirname "$0")/../albryn/upload/tests/ftp_server.py" --root "$work/site" --user bench --password bench --no-mlst 2>/dev/null; }
server_pid=$SERVER_PID
read -r port <&"${SERVER[0]}"

runs=${EXPLORER_BENCH_RUNS:-5}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for run in $(seq "$runs"); do
  "$tool" "127.0.0.1:$port" bench bench "$work/listing.txt" > "$work/explorer.out"
  awk '/^seconds/ {print $2}' "$work/explorer.out" >> "$work/explorer.seconds"
  awk '/^processor-seconds/ {print $2}' "$work/explorer.out" >> "$work/explorer.cpu"
  awk '/^longest-pause-ms/ {print $2}' "$work/explorer.out" >> "$work/explorer.pause"
done
entries=$(awk '/^entries/ {print $2}' "$work/explorer.out")
explorer_seconds=$(median < "$work/explorer.seconds")
explorer_cpu=$(median < "$work/explorer.cpu")
pause_ms=$(sort -g "$work/explorer.pause" | tail -1)

# ftputil's Unix parser on the same lines, dropping each entry as it is parsed.
for run in 1 2 3; do
  /usr/bin/python3 - "$work/listing.txt" <<'PY'
import sys, time
import ftputil.stat
parser = ftputil.stat.UnixParser()
with open(sys.argv[1], encoding="utf-8", newline="") as f:
    lines = [line for line in f.read().split("\r\n") if line]
start, processor = time.perf_counter(), time.process_time()
for line in lines:
    parser.parse_line(line)
print(f"{time.perf_counter() - start:.4f} {time.process_time() - processor:.4f}")
PY
done > "$work/ftputil.runs"
ftputil_seconds=$(awk '{print $1}' "$work/ftputil.runs" | median)
ftputil_cpu=$(awk '{print $2}' "$work/ftputil.runs" | median)

echo "explorer: $entries entries parsed and shown in the details view in $explorer_seconds s (median of $runs runs)"
echo "ftputil: the same listing parsed in $ftputil_seconds s"
echo "longest event-loop wait while a listing was handled: $pause_ms ms (largest of $runs runs)"
echo "processor time: explorer $explorer_cpu s, ftputil $ftputil_cpu s; ratio $(ratio "$ftputil_cpu" "$explorer_cpu")"
speedup=$(ratio "$ftputil_seconds" "$explorer_seconds")
echo "ratio against ftputil: $speedup"
check "explorer time / ftputil time" "$(ratio "$explorer_seconds" "$ftputil_seconds")" "<=" 0.2
exit $status
