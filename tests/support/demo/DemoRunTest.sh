#!/usr/bin/env bash
# The demo run as a newcomer starts it: the fake server answers with its sample domains, the
# console runs with its folders in the demo's own folder (the user's home stays as it was), and
# once the console has ended no process of the run is left. Then a profile made in the demo, and
# the demo run again: the profile is still there beside the demo's own, which now names the new
# server. Usage: DemoRunTest.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
home=$(mktemp -d)
log=$(mktemp)
# A demo folder of the test's own: the build tree's demo folder belongs to whoever runs the demo.
export DEMO_DIR=$(mktemp -d)
demo_pid=
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null || true
  rm -rf "$home" "$log" "$DEMO_DIR"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  cat "$log" >&2
  exit 1
}
# Bounded waiting: 0.1 s a round, at most 30 s.
wait_for() {
  for _ in $(seq 1 300); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

export HOME=$home
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
touch "$home/.marker"
before=$(find "$home" | sort)
profiles=$DEMO_DIR/data/Varnholt/Tarnwick/phonebook.tab
tab=$'\t'

# Starts the demo and waits for its console and fake server (port, console_pid, server_pid).
start_demo() {
  bash "$src/scripts/demo" "$build" >"$log" 2>&1 &
  demo_pid=$!
  wait_for '[ -s "$DEMO_DIR/port" ]' || fail "the fake server did not start"
  port=$(cat "$DEMO_DIR/port")
  wait_for 'pgrep -P "$demo_pid" -x tarnwick >/dev/null' || fail "the console did not start"
  console_pid=$(pgrep -P "$demo_pid" -x tarnwick)
  server_pid=$(pgrep -P "$demo_pid" -x fake-corvane) || fail "no fake server beside the console"
}

# The console connects the demo's profile on its own at start and stamps it with the next
# connection number ($1); the profile stays on line $2 of the file.
wait_connected() {
  stamped() {
    profile=$(sed -n "$2p" "$profiles" | tr -d '\r')
    [[ $profile == "\"Demo Server\"$tab\"127.0.0.1\"$tab\"$port\"$tab\"admin\"$tab\""[0-9a-f]*"\"$tab\"True\"$tab\"True\"$tab\"$1\"$tab\"True\"" ]]
  }
  wait_for "stamped $1 $2" || fail "the console did not connect at start; profile on line $2: $profile"
  [[ $profile != *'"demo"'* ]] || fail "the password is in the clear"
}

end_demo() {
  kill "$console_pid"
  # Ended (a zombie until reaped counts as ended).
  wait_for '[ -z "$(ps -o stat= -p "$demo_pid" | grep -v Z)" ]' || fail "the demo did not end with the console"
  wait "$demo_pid" || true
  demo_pid=
  ! kill -0 "$server_pid" 2>/dev/null || fail "the fake server outlived the console"
}

start_demo

# Log in with the demo account and ask for the domains.
exec 3<>"/dev/tcp/127.0.0.1/$port"
IFS= read -r -t 10 greeting <&3 || fail "no greeting"
printf 'admin\tdemo\r\n' >&3
IFS= read -r -t 10 reply <&3 || fail "no login reply"
[[ $reply == +* ]] || fail "login refused: $reply"
printf 'DOMAINLIST\r\n' >&3
domains=()
IFS= read -r -t 10 reply <&3 || fail "no DOMAINLIST reply"
[[ $reply == +* ]] || fail "DOMAINLIST refused: $reply"
while IFS= read -r -t 10 line <&3; do
  line=${line%$'\r'}
  [ "$line" = "." ] && break
  domains+=("$line")
done
exec 3>&-
want='"example.com" "4seasons.test" "mail.example.org"'
[ "${domains[*]}" = "$want" ] || fail "domains: ${domains[*]}"

# The console's preferences went into the demo's folder.
[ -s "$DEMO_DIR/config/tarnwick/user.registry" ] || fail "no preferences in the demo's folder"

# The ready server profile: the demo server, its password kept scrambled, connected at start.
[ -s "$profiles" ] || fail "no server profile in the demo's folder"
[ "$(stat -c %a "$profiles")" = 600 ] || fail "the profiles file is not private"
wait_connected 1 1
end_demo

# A profile for a real server, made in the demo as the connect dialog writes it ("secret"
# scrambled), then the demo again: the new profile is kept as it was written, and the demo's own
# keeps its place and takes the new server's port and the next stamp.
office="\"Office\"$tab\"mail.example.net\"$tab\"6017\"$tab\"postmaster\"$tab\"293f39283f2e\"$tab\"True\"$tab\"True\"$tab\"0\"$tab\"False\""
printf '%s\r\n' "$office" >>"$profiles"
rm -f "$DEMO_DIR/port"
start_demo
wait_connected 2 1
[ "$(wc -l <"$profiles")" = 2 ] || fail "profiles after the second run: $(cat "$profiles")"
[ "$(sed -n 2p "$profiles" | tr -d '\r')" = "$office" ] || fail "the profile made in the demo changed: $(sed -n 2p "$profiles")"
[ -s "$DEMO_DIR/config/tarnwick/user.registry" ] || fail "the preferences went with the second run"
end_demo

[ "$(find "$home" | sort)" = "$before" ] || fail "the home folder changed"
echo "1 passed, 0 failed"
