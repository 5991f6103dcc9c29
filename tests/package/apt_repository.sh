# Sourced by the tests that install the package from its signed apt
# repository (scripts/apt-repository), as a user does after the README's
# three steps: a throwaway signing key, made in the run; the repository served
# over HTTP on loopback by a static web server; its keyring and .sources file
# fetched into a root's /etc/apt as wget would; the program started from the
# root, its window awaited, and "Salir" clicked.
# The sourcing test sets `work` (its folder, removed at its end), `root`, and
# `debian_root`, has `fail`, and calls stop_repository_helpers when it ends.

repository=$work/repository
project=$(realpath -- "$(dirname "${BASH_SOURCE[0]}")/../..")
# Short, for gpg-agent's socket, whose path has a length limit.
GNUPGHOME=$(mktemp -d /tmp/zumiras-gnupg.XXXXXX)
export GNUPGHOME
server_pid=
program_pid=

stop_repository_helpers() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  gpgconf --kill all 2>/dev/null || true
  rm -rf -- "$GNUPGHOME"
}

# Prints the fingerprint of a new Ed25519 signing key named NAME.
make_signing_key() {  # NAME
  gpg --batch --quiet --passphrase '' --quick-gen-key "$1 <$1@zumiras.test>" ed25519 sign never \
    2>/dev/null
  gpg --batch --with-colons --list-keys "<$1@zumiras.test>" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }'
}

# Serves the repository folder on a free loopback port, as a static web host
# serves it, and sets repository_url once the server answers.
serve_repository() {
  mkdir -p "$repository"
  python3 -u -m http.server --bind 127.0.0.1 --directory "$repository" 0 >"$work/http.log" 2>&1 &
  server_pid=$!
  local port="" deadline=$((SECONDS + 30))
  while [ -z "$port" ]; do
    kill -0 "$server_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ] ||
      fail "the web server said no port within 30 s: $(cat "$work/http.log")"
    sleep 0.1
    port=$(sed -n 's/^Serving HTTP on [^ ]* port \([0-9]*\).*/\1/p' "$work/http.log")
  done
  repository_url=http://127.0.0.1:$port
  download "$repository_url/" /dev/null || fail "the web server on port $port does not answer"
}

download() {  # URL FILE
  python3 -c 'import shutil, sys, urllib.request
with urllib.request.urlopen(sys.argv[1], timeout=30) as answer, open(sys.argv[2], "wb") as file:
    shutil.copyfileobj(answer, file)' "$1" "$2"
}

publish() {  # KEY DEB...
  local key=$1
  shift
  ZUMIRAS_APT_KEY=$key ZUMIRAS_APT_URL=$repository_url \
    "$project/scripts/apt-repository" "$repository" "$@" >"$work/publish.log" 2>&1 ||
    fail "scripts/apt-repository: $(cat "$work/publish.log")"
}

# The README's first two steps, into the root: the keyring into
# /etc/apt/keyrings, the release's .sources file into sources.list.d.
add_repository() {  # RELEASE
  [ -d "$root/etc/apt/keyrings" ] ||
    fail "the root has no /etc/apt/keyrings, where the README's first step puts the keyring"
  download "$repository_url/zumiras-archive-keyring.gpg" \
    "$root/etc/apt/keyrings/zumiras-archive-keyring.gpg" || fail "no keyring at $repository_url"
  download "$repository_url/zumiras-$1.sources" "$root/etc/apt/sources.list.d/zumiras.sources" ||
    fail "no zumiras-$1.sources at $repository_url"
}

apt_in_root() {
  "$debian_root" run "$root" env DEBIAN_FRONTEND=noninteractive apt-get -q -y "$@"
}

# apt update of the repository alone: the root already holds what the package
# depends on, and the Debian archive's indices would be fetched for nothing.
update_from_repository() {
  apt_in_root -o Dir::Etc::SourceList=/etc/apt/sources.list.d/zumiras.sources \
    -o Dir::Etc::SourceParts=/nonexistent update
}

installed_version() {
  "$debian_root" run "$root" dpkg-query -W -f '${db:Status-Status} ${Version}' zumiras 2>/dev/null ||
    true
}

# Starts the program as its desktop entry does, with a home of its own and
# the root's own C.UTF-8 locale, on the X server given, and waits for its
# window at 337x155; sets X and Y, its place. The root shares this machine's
# network, and the X server's abstract socket with it.
start_program() {
  "$debian_root" run "$root" env DISPLAY="$DISPLAY" HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/runtime \
    bash -c 'mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR" && exec zumiras' &
  program_pid=$!
  # Generous: under qemu-user on a loaded machine the start takes seconds.
  local window
  window=$("$project/tests/wait-for-window" 90 '^Zumiras$') || fail "no window named Zumiras appeared"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" = 337 ] && [ "$HEIGHT" = 155 ] || fail "window is ${WIDTH}x$HEIGHT, expected 337x155"
  echo "ok: window $window shown at 337x155"
}

# shellcheck source=../salir.sh
source "$project/tests/salir.sh"
quit_program() {
  quit_with_salir "$program_pid" "$X" "$Y" || exit 1
  program_pid=
}
