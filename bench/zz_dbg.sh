set -euo pipefail
build=$(cd "${1:-build}" && pwd)
source "$(dirname "$0")/common.bash"
albryn=$(tool albryn)
work=$(mktemp -d)
trap 'stop_server; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
register_components "$work"
mkdir "$work/album" "$work/remote"
for i in $(seq -f %03g 1 100); do jpeg_like 3145728 "$work/album/pic$i.jpg"; done
album_project "$work/album/bench.alb" "$work"/album/pic*.jpg
start_pyftpdlib "$work/remote" 2>/dev/null
"$albryn" publish "$work/album/bench.alb" --style thumb --no-auto-space --out "$work/album/album.html" --overwrite --host "127.0.0.1:$port" --user anonymous --folder x >/dev/null 2>&1
export albryn work port
hyperfine -N --warmup 2 --runs 10 "$albryn --version" "$albryn build $work/album/bench.alb --style thumb --no-auto-space --out $work/album/album.html --overwrite" "$albryn publish $work/album/bench.alb --style thumb --no-auto-space --out $work/album/album.html --overwrite --host 127.0.0.1:$port --user anonymous --folder x" 2>&1 | grep -E "Benchmark|Time"
"$albryn" publish "$work/album/bench.alb" --style thumb --no-auto-space --out "$work/album/album.html" --overwrite --host "127.0.0.1:$port" --user anonymous --folder x 2>&1 | grep -v "^Code:2" | head -40
