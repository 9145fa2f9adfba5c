#!/usr/bin/env bash
# test.sh [PRESET]: builds (default: build/) and runs every test; then, when it runs as
# root, runs the tests of the file commands, the platform layer, the settings store and
# the command line a second time as an unprivileged user (created when missing), so that
# the permission and ownership paths run as they do for users: root passes every
# permission check.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
scripts/build.sh "$preset"
ctest --preset "$preset"

# The test programs of the unprivileged pass.
unprivileged_tests=(tests_commands tests_platform tests_settings tests_cli)
user=quarrix-test

if [ "$(id -u)" -ne 0 ]; then
  echo "test.sh: not root, so the tests above already ran unprivileged" >&2
  exit 0
fi
case $preset in
  release) build=build ;;
  *) build=build-$preset ;;
esac
id -u "$user" > /dev/null 2>&1 ||
  useradd --system --user-group --no-create-home --home-dir /nonexistent \
    --shell /usr/sbin/nologin "$user"
as_user=(setpriv --reuid="$user" --regid="$user" --clear-groups --)

# The user must reach the build tree and the sources (fixtures): grant it search and read
# rights by ACL where the modes do not, without opening them to anyone else.
if ! "${as_user[@]}" test -x "$PWD/$build/bin/${unprivileged_tests[0]}"; then
  dir=$PWD
  while [ "$dir" != / ]; do
    "${as_user[@]}" test -x "$dir" || setfacl -m "u:$user:x" "$dir"
    dir=$(dirname "$dir")
  done
  "${as_user[@]}" test -r "$PWD/$build/bin/${unprivileged_tests[0]}" ||
    setfacl -R -m "u:$user:rX" "$PWD"
fi

# Temporary folders, the home and the trash belong to the user.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/tmp" "$scratch/home"
chown -R "$user:$user" "$scratch"
chmod 755 "$scratch"

# The programs run as CTest runs them, with the test preset's environment; CTest itself
# would need to write into the build tree.
mapfile -t preset_env < <(cmake -DPRESET="$preset" -P scripts/preset-env.cmake)
status=0
for t in "${unprivileged_tests[@]}"; do
  echo "== $t as $user"
  env -i PATH="$PATH" HOME="$scratch/home" TMPDIR="$scratch/tmp" LANG="${LANG:-C.UTF-8}" \
    "${preset_env[@]}" "${as_user[@]}" "$PWD/$build/bin/$t" --gtest_brief=1 || status=1
done
exit "$status"
