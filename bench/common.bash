# Helpers the benchmark scripts share; sourced by them (run-all runs only bench/*.sh).
# They expect $build to name the build folder.

# The path of an executable built under $build.
tool() { find "$build" -name "$1" -type f -perm -u+x -print -quit; }

# a / b to three decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# The size of a picture as WIDTHxHEIGHT.
image_size() { echo "$(vipsheader -f width "$1")x$(vipsheader -f height "$1")"; }

# Prints a figure against its target and sets status=1 when the target is missed.
# Usage: check LABEL VALUE "<="|"<"|">=" LIMIT [UNIT]
status=0
check() {
  local verdict=met
  awk -v v="$2" -v l="$4" -v op="$3" 'BEGIN { exit !(op == "<=" ? v <= l : op == ">=" ? v >= l : v < l) }' || { verdict=MISSED; status=1; }
  printf '  %-40s %8.2f%s (target %s %s%s) %s\n' "$1" "$2" "${5:-}" "$3" "$4" "${5:-}" "$verdict"
}

# The benchmark photos: $count generated 4000 x 3000 JPEGs, made once by imaging_make_photos and
# kept under the build folder (shared by the benchmarks that need them); prints their folder.
webgen_photos() {
  local photos="$build/bench-cache/webgen-photos"
  if [ "$(find "$photos" -name 'photo*.jpg' 2>/dev/null | wc -l)" -ne "$count" ]; then
    rm -rf "$photos"
    "$(tool imaging_make_photos)" "$photos" "$count" >&2
  fi
  echo "$photos"
}

# A port nobody listens on.
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# Waits up to 5 s for a server on 127.0.0.1:$1.
await_port() { for _ in $(seq 50); do (echo >/dev/tcp/127.0.0.1/"$1") 2>/dev/null && return; sleep 0.1; done; }

# Starts vsftpd on 127.0.0.1:$port (set here) with anonymous upload into $1/anon/pub, which the
# benchmark's files reach as /pub; its process id goes to $server. Needs root.
server=""
start_vsftpd() {
  local work=$1 pasv
  port=$(free_port)
  pasv=$(free_port)
  mkdir -p "$work/anon/pub" "$work/empty"
  chmod 755 "$work" "$work/anon"
  chown ftp "$work/anon/pub"
  cat >"$work/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
seccomp_sandbox=NO
anonymous_enable=YES
local_enable=NO
no_anon_password=YES
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_umask=022
anon_root=$work/anon
secure_chroot_dir=$work/empty
pasv_min_port=$pasv
pasv_max_port=$((pasv + 50))
xferlog_enable=NO
dirmessage_enable=NO
check_shell=NO
CONF
  /usr/sbin/vsftpd "$work/vsftpd.conf" &
  server=$!
  await_port "$port"
}

# Stops the server start_vsftpd (or the caller) started.
stop_server() { [ -z "$server" ] || kill "$server" 2>/dev/null || true; }

# Starts the tests' pyftpdlib server (anonymous upload into the folder $1, further arguments
# passed on, as --throttle BYTES-PER-SECOND) on 127.0.0.1:$port; its process id goes to $server.
start_pyftpdlib() {
  local root=$1 out
  shift
  out=$(mktemp)
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../albryn/upload/tests/ftp_server.py" --root "$root" "$@" >"$out" &
  server=$!
  for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.1; done
  port=$(head -1 "$out")
  rm -f "$out"
  [ -n "$port" ] || { echo "pyftpdlib did not start" >&2; return 1; }
}

# Starts OpenSSH's sshd on 127.0.0.1:$port (set here) with its own host key, a key login for
# root with a new key in $HOME/.ssh (HOME must be the run's own) and SFTP only, into the folder
# $1/site; the host goes into $HOME/.ssh/known_hosts, and the process id to $server. Needs root.
start_sshd() {
  local work=$1
  mkdir -p "$HOME/.ssh" "$work/site" /run/sshd
  ssh-keygen -q -t ed25519 -N '' -f "$HOME/.ssh/id_ed25519"
  ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
  cp "$HOME/.ssh/id_ed25519.pub" "$work/authorized_keys"
  port=$(free_port)
  cat >"$work/sshd_config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
PidFile none
AuthorizedKeysFile $work/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PermitRootLogin yes
ForceCommand internal-sftp -d $work/site
Subsystem sftp internal-sftp
CONF
  /usr/sbin/sshd -D -f "$work/sshd_config" &
  server=$!
  await_port "$port"
  ssh-keyscan -p "$port" 127.0.0.1 >"$HOME/.ssh/known_hosts" 2>/dev/null
}

# A file of $1 bytes at $2 that reads as a JPEG picture to the upload (random bytes behind a
# JPEG's first marker; without thumbnails nothing decodes it).
jpeg_like() { { printf '\377\330\377\340'; head -c $(($1 - 4)) /dev/urandom; } >"$2"; }

# Writes the project $1 of the pictures given, one value a line as the window saves it: title,
# sound, the two areas' backgrounds and fonts, the remaining fields empty.
album_project() {
  local file=$1
  shift
  {
    printf '%s\r\n' Bench "" FFFFFF "" True Arial 10 0 0 0 "" "" FFFFFF "" True Arial 10 0 0 0 "" "" "" "" "" \
      "" "" "" "" "" "" ImageListStart
    for f in "$@"; do printf '%s\r\n' "$f" "$(basename "$f" .jpg)"; done
    printf 'ImageListEnd\r\n'
  } >"$file"
}

# Registers the component libraries built under $build (the listing parser among them) in a
# registry of the run's own under $1, for the albryn executable.
register_components() {
  export ALBRYN_CLASS_REGISTRY="$1/classes.reg"
  for lib in tessel/libTesselDLL.so kestrel/libKestrelDLL.so plover/libPlover.so; do
    "$build/automation/albryn-regsvr" "$build/$lib" >/dev/null
  done
}

# Measures the contenders named in the array `names`: $runs rounds after a warm-up round, each
# round starting with another contender so that none always runs first or last. Before each run
# `prepare_run NAME` readies its target; then `run_NAME` (an exported function) runs under
# /usr/bin/time. A contender that writes its own seconds into $work/inner (the upload itself,
# without the start of a program) has those taken instead of its process's wall time. Fills
# wall_s (the mean seconds), peak_kb and each_s (every run's seconds). A failed run stops the
# benchmark, since it would count with a short time. $1 names the benchmark in messages.
declare -A wall_s peak_kb each_s
measure_rounds() {
  local bench=$1 round turn name wall kb code
  for name in "${names[@]}"; do wall_s[$name]=0; peak_kb[$name]=0; each_s[$name]=""; done
  for round in $(seq 0 "$runs"); do
    for turn in "${!names[@]}"; do
      name=${names[$(( (turn + round) % ${#names[@]} ))]}
      prepare_run "$name"
      rm -f "$work/inner"
      read -r wall kb code < <({ /usr/bin/time -f '%e %M %x' bash -c "run_$name 2>'$work/errors'" >/dev/null; } 2>&1 |
        tail -1)
      [ "$code" = 0 ] ||
        { echo "$bench: $name failed in round $round (exit status $code)" >&2; cat "$work/errors" >&2; exit 1; }
      [ -f "$work/inner" ] && wall=$(cat "$work/inner")
      [ "$round" -eq 0 ] && continue
      wall_s[$name]=$(awk -v a="${wall_s[$name]}" -v b="$wall" -v r="$runs" 'BEGIN { print a + b / r }')
      each_s[$name]+=" $wall"
      [ "$kb" -gt "${peak_kb[$name]}" ] && peak_kb[$name]=$kb
    done
  done
}

# The table of measure_rounds' figures: a row per contender, named by the array `labels`.
print_contenders() {
  local i
  printf '  %-22s %10s %14s   %s\n' contender "wall s" "peak memory" "each run, s"
  for i in "${!names[@]}"; do
    awk -v l="${labels[$i]}" -v w="${wall_s[${names[$i]}]}" -v kb="${peak_kb[${names[$i]}]}" \
      -v each="${each_s[${names[$i]}]}" 'BEGIN { printf "  %-22s %10.2f %11.1f MB  %s\n", l, w, kb / 1024, each }'
  done
}
