#!/usr/bin/env bash
# The SSH library chosen for SFTP sites: the two that Debian maintains, libssh and libssh2, each
# putting 100 files of 3 MB over one SFTP session to a local OpenSSH sshd (a small C program per
# library, the same writes of 240 KB with TCP_NODELAY), against OpenSSH's own `sftp -b`, timed by
# hyperfine in the same run. Prints the figures and which library is faster; every copy is
# compared with its file. Needs root (sshd).
# Usage: bench/ssh_libraries.sh
set -euo pipefail
source "$(dirname "$0")/common.bash"
for program in /usr/sbin/sshd sftp ssh-keygen ssh-keyscan hyperfine cc; do
  command -v "$program" >/dev/null || { echo "ssh_libraries: $program is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'stop_server; rm -rf "$work"' EXIT
export HOME="$work/home"
unset SSH_AUTH_SOCK
start_sshd "$work"
programs=$(dirname "$0")/ssh_libraries
cc -O2 "$programs/put_libssh.c" -o "$work/put_libssh" -lssh
cc -O2 "$programs/put_libssh2.c" -o "$work/put_libssh2" -lssh2

mkdir -p "$work/files" "$work/site/libssh" "$work/site/libssh2" "$work/site/sftp"
for i in $(seq -f %03g 1 100); do head -c 3145728 /dev/urandom >"$work/files/f$i.bin"; done
files=("$work"/files/*.bin)
{ echo "cd $work/site/sftp"; for f in "${files[@]}"; do echo "put $f"; done; } >"$work/batch"

hyperfine -N --style basic --warmup 1 --runs "${SSH_LIBRARIES_RUNS:-5}" --export-json "$work/times.json" \
  -n libssh "$work/put_libssh $port $work/site/libssh ${files[*]}" \
  -n libssh2 "$work/put_libssh2 $port $work/site/libssh2 ${files[*]}" \
  -n "sftp -b" "sftp -q -b $work/batch -P $port -o UserKnownHostsFile=$HOME/.ssh/known_hosts \
     -i $HOME/.ssh/id_ed25519 root@127.0.0.1" >/dev/null
for folder in libssh libssh2 sftp; do
  for f in "${files[@]}"; do
    cmp -s "$f" "$work/site/$folder/${f##*/}" || { echo "ssh_libraries: $folder: ${f##*/} differs" >&2; exit 1; }
  done
done

echo "ssh_libraries: 100 files of 3 MB over one SFTP session to OpenSSH's sshd on loopback"
python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
for name, r in results.items():
    print(f"  {name:10} {r['mean']:7.3f} s  (user {r['user']:.3f} s, system {r['system']:.3f} s)")
peer = results["sftp -b"]["mean"]
for name in ("libssh", "libssh2"):
    print(f"  {name} / sftp -b = {results[name]['mean'] / peer:.2f}")
print("  faster: " + min(("libssh", "libssh2"), key=lambda n: results[n]["mean"]))
PY
