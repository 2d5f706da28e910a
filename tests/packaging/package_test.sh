#!/usr/bin/env bash
# Checks the Debian package built by scripts/package.
#   package_test.sh PACKAGE.deb files|depends|run|lintian
#
#   files    every file the package installs, with its mode and owner, and nothing else
#   depends  the packages apt must install with it: exactly the Qt, OpenSSL and C/C++
#            runtime libraries its programs and libraries load
#   run      unpacked into a temporary root, the simulator and the command-line tool from
#            there talk to each other (info, dump, save, load), and the program connects;
#            the dynamic loader shows that both load their libraries from the root's
#            /usr/lib/vzt905, with a clean environment (no library path of the build)
#   lintian  Debian's package checker reports no error
set -euo pipefail

deb=$1
check=$2
[ -f "$deb" ] || { echo "no package at $deb" >&2; exit 1; }

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

check_files() {
  local expected actual
  expected=$(sort <<'LIST'
-rwxr-xr-x root/root ./usr/bin/ecusim
-rwxr-xr-x root/root ./usr/bin/vzt905
-rwxr-xr-x root/root ./usr/bin/vzt905-cli
-rw-r--r-- root/root ./usr/lib/vzt905/Dizionario/Languages.so
-rw-r--r-- root/root ./usr/lib/vzt905/SerQorDL.so
-rw-r--r-- root/root ./usr/share/applications/vzt905.desktop
-rw-r--r-- root/root ./usr/share/bash-completion/completions/vzt905-cli
-rw-r--r-- root/root ./usr/share/doc/vzt905/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/vzt905/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/vzt905.svg
-rw-r--r-- root/root ./usr/share/man/man1/ecusim.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/vzt905-cli.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/vzt905.1.gz
LIST
)
  actual=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | sort)
  if [ "$actual" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fail "the package's files differ from the list above (< expected, > in the package)"
  fi
  dpkg-deb --contents "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" {bad = 1; print} END {exit bad}' ||
    fail "folders above do not have mode 755"
  # The shared libraries the programs load at run time must be real shared objects.
  local root
  root=$(mktemp -d)
  trap 'rm -rf "$root"' RETURN
  dpkg-deb -x "$deb" "$root"
  for f in usr/lib/vzt905/SerQorDL.so usr/lib/vzt905/Dizionario/Languages.so; do
    file -b "$root/$f" | grep -q 'shared object' || fail "$f is not a shared object"
  done
  for page in vzt905 vzt905-cli ecusim; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH" || fail "manual page $page is empty"
  done
  echo "files: $(wc -l <<<"$actual") files, as listed"
}

check_depends() {
  local depends names expected
  [ "$(dpkg-deb --field "$deb" Package)" = vzt905 ] || fail "package name"
  [ "$(dpkg-deb --field "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
  depends=$(dpkg-deb --field "$deb" Depends)
  echo "Depends: $depends"
  names=$(tr ',' '\n' <<<"$depends" | sed 's/(.*)//; s/[[:space:]]//g' | sort -u)
  expected=$(printf '%s\n' libc6 libcairo2 libgcc-s1 libglib2.0-0 libpango-1.0-0 libpangocairo-1.0-0 libqt6core6 libqt6gui6 libqt6printsupport6 libqt6widgets6 libssl3 libstdc++6 libudev1 | sort)
  if [ "$names" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$names") >&2 || true
    fail "Depends differ from the expected packages (< expected, > in the package)"
  fi
  # Every dependency carries the lowest version the binaries need.
  tr ',' '\n' <<<"$depends" | grep -v '(>= ' && fail "a dependency without a version" || true
}

# Waits until the file holds the pattern, at most $3 tenths of a second.
wait_for() {
  local file=$1 pattern=$2 tenths=$3
  for _ in $(seq "$tenths"); do
    grep -qs -- "$pattern" "$file" && return 0
    sleep 0.1
  done
  return 1
}

# The libraries of ours the dynamic loader brought in, from its log files.
loaded_libraries() {
  cat "$@" 2>/dev/null | grep -oE 'calling init: [^ ]*(SerQorDL|Languages)\.so' |
    sed 's/calling init: //' | sort -u
}

# The simulator and the unpacked root outlive check_run, for the exit trap.
simulator=""
root=""

check_run() {
  local bin status
  root=$(mktemp -d)
  cleanup() {
    if [ -n "$simulator" ]; then
      kill "$simulator" 2>/dev/null || true
      wait "$simulator" 2>/dev/null || true
    fi
    rm -rf "$root"
  }
  trap 'status=$?; cleanup; exit $status' EXIT
  dpkg-deb -x "$deb" "$root"
  mkdir -p "$root/home"
  mkdir -m 700 "$root/run"
  bin=$root/usr/bin
  # A clean environment: nothing of this build on any path.
  run() {
    env -i HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" XDG_RUNTIME_DIR="$root/run" \
      PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
  }

  run "$bin/ecusim" --link "$root/ecu" --eeprom "$root/memory.bin" >"$root/ecusim.log" 2>&1 &
  simulator=$!
  wait_for "$root/ecusim.log" '^ecusim: link ' 100 || fail "the simulator did not start: $(cat "$root/ecusim.log")"

  cli() { run LD_DEBUG=libs LD_DEBUG_OUTPUT="$root/cli-ld" "$bin/vzt905-cli" --quiet --device "$root/ecu" "$@"; }
  cli --verbose info >"$root/info" || fail "info: $(cat "$root/info")"
  grep -q '^identification: 08 24 18' "$root/info" || fail "info shows: $(cat "$root/info")"
  cli dump --format ini >"$root/dump" || fail "dump"
  grep -q '^GIRI CUTOFF=' "$root/dump" || fail "dump lacks GIRI CUTOFF: $(head "$root/dump")"
  cli set GiriCutOff 2000 save "$root/saved.qcf" >/dev/null || fail "set and save"
  cli set GiriCutOff 2500 >/dev/null || fail "set"
  cli load "$root/saved.qcf" >/dev/null || fail "load"
  [ "$(cli get GiriCutOff)" = "2000 RPM" ] || fail "after load: $(cli get GiriCutOff)"
  [ "$(loaded_libraries "$root"/cli-ld.*)" = "$(printf '%s\n' "$root/usr/lib/vzt905/Dizionario/Languages.so" "$root/usr/lib/vzt905/SerQorDL.so")" ] ||
    fail "the command-line tool loaded: $(loaded_libraries "$root"/cli-ld.*)"

  # The program, without a display, connects to the same simulator at once.
  run QT_QPA_PLATFORM=offscreen SERQOR_DEVICE="$root/ecu" LD_DEBUG=libs LD_DEBUG_OUTPUT="$root/gui-ld" \
    timeout 20 "$bin/vzt905" --connect >"$root/gui.log" 2>&1 &
  local program=$!
  for _ in $(seq 150); do
    [ "$(loaded_libraries "$root"/gui-ld.* | wc -l)" -eq 2 ] && break
    sleep 0.1
  done
  # Connected, it must go on running until it is told to stop.
  sleep 1
  if ! kill "$program" 2>/dev/null; then
    status=0
    wait "$program" 2>/dev/null || status=$?
    fail "the program ended by itself (status $status): $(cat "$root/gui.log")"
  fi
  status=0
  wait "$program" 2>/dev/null || status=$?
  [ "$(loaded_libraries "$root"/gui-ld.*)" = "$(printf '%s\n' "$root/usr/lib/vzt905/Dizionario/Languages.so" "$root/usr/lib/vzt905/SerQorDL.so")" ] ||
    fail "the program loaded: $(loaded_libraries "$root"/gui-ld.*) (status $status): $(cat "$root/gui.log")"
  echo "run: info, dump, save, load and the program's connect worked from the unpacked package"
}

check_lintian() {
  command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps installs it)"
  lintian --fail-on error --info "$deb" || fail "lintian reports errors (above)"
  echo "lintian: no error"
}

case "$check" in
  files) check_files ;;
  depends) check_depends ;;
  run) check_run ;;
  lintian) check_lintian ;;
  *) echo "usage: $0 PACKAGE.deb files|depends|run|lintian" >&2; exit 2 ;;
esac
