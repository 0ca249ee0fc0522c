#!/usr/bin/env bash
# The demo run as a newcomer starts it: the fake server answers with its sample domains, the
# console runs with its folders in the build tree (the user's home stays as it was), and once the
# console has ended no process of the run is left. Usage: DemoRunTest.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
home=$(mktemp -d)
log=$(mktemp)
demo_pid=
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null || true
  rm -rf "$home" "$log"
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

rm -f "$build/demo/port"
bash "$src/scripts/demo" "$build" >"$log" 2>&1 &
demo_pid=$!
wait_for '[ -s "$build/demo/port" ]' || fail "the fake server did not start"
port=$(cat "$build/demo/port")
wait_for 'pgrep -P "$demo_pid" -x tarnwick >/dev/null' || fail "the console did not start"
console_pid=$(pgrep -P "$demo_pid" -x tarnwick)
server_pid=$(pgrep -P "$demo_pid" -x fake-corvane) || fail "no fake server beside the console"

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

# The console's preferences went into the build tree.
[ -s "$build/demo/config/tarnwick/user.registry" ] || fail "no preferences in the scratch folder"

# The ready server profile: the demo server, its password kept scrambled, connected at start;
# the console connects it on its own and stamps it as the most recent profile (stamp 1).
profiles=$build/demo/data/Varnholt/Tarnwick/phonebook.tab
[ -s "$profiles" ] || fail "no server profile in the scratch folder"
[ "$(stat -c %a "$profiles")" = 600 ] || fail "the profiles file is not private"
tab=$'\t'
stamped() {
  profile=$(head -n 1 "$profiles" | tr -d '\r')
  [[ $profile == "\"Demo Server\"$tab\"127.0.0.1\"$tab\"$port\"$tab\"admin\"$tab\""[0-9a-f]*"\"$tab\"True\"$tab\"True\"$tab\"1\"$tab\"True\"" ]]
}
wait_for stamped || fail "the console did not connect at start; profile: $profile"
[[ $profile != *'"demo"'* ]] || fail "the password is in the clear"

kill "$console_pid"
# Ended (a zombie until reaped counts as ended).
wait_for '[ -z "$(ps -o stat= -p "$demo_pid" | grep -v Z)" ]' || fail "the demo did not end with the console"
wait "$demo_pid" || true
demo_pid=
! kill -0 "$server_pid" 2>/dev/null || fail "the fake server outlived the console"
[ "$(find "$home" | sort)" = "$before" ] || fail "the home folder changed"
echo "1 passed, 0 failed"
