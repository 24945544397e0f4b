#!/bin/bash
# Starts the FTP test server (tests/net/servers/ftpserver.py) on
# 127.0.0.1:18021 over a scratch folder holding a 10 MB file, times curl
# fetching it (median of 5), runs build/bench/mailftp.exe under Wine for the
# client's figures, and stops the server by its process id.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
. "$root/scripts/env.sh"
build="${NIMBORA_BUILD:-$NIMBORA_DEFAULT_BUILD}"
program="$build/bench/mailftp.exe"
[ -f "$program" ] || { echo "mailftp.sh: build $program first" >&2; exit 1; }

folder="$(mktemp -d)"
head -c 10485760 /dev/urandom >"$folder/big.dat"
timeout 300 /usr/bin/python3 "$root/tests/net/servers/ftpserver.py" 18021 "$folder" user pass1234 \
    >/dev/null 2>&1 </dev/null &
server=$!
trap 'kill $server 2>/dev/null || true; rm -rf "$folder"' EXIT
for _ in $(seq 50); do curl -s -o /dev/null ftp://user:pass1234@127.0.0.1:18021/ && break; sleep 0.1; done

times=()
for run in 1 2 3 4 5; do
    times+=("$(curl -s -o /dev/null -w '%{time_total}' ftp://user:pass1234@127.0.0.1:18021/big.dat)")
done
printf 'curl, the same 10 MB:     %8.1f ms (median of 5)\n' \
    "$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p | awk '{ print $1 * 1000 }')"
"$root/scripts/wine-run.sh" "$program" 2>/dev/null | tr -d '\r'
