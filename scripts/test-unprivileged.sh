#!/usr/bin/env bash
# Runs the suites that touch the file system again as an unprivileged user.
# As root the kernel ignores permission bits, so read-only files, unreadable
# directories and attributes on read-only files behave as a user meets them
# only here.
#
#   scripts/test-unprivileged.sh [BUILD_DIR]    (default: build/default)
#
# As root it becomes the user nobody (65534) without any group; as another
# user it runs the suites as that user. The build tree is only read: the
# test programs run directly, each in a temporary directory of the user's
# own, with HOME and TMPDIR there.
set -uo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/default}")

suites=(
  filesys/filesys_tests           # file services
  filesys/trashmount_tests        # the trash of a second file system
  filesys/mountprobe_tests        # listing a file system without user attributes
  profile/profile_tests           # profile services, found profiles, trust
  model/model_tests               # listing and the tree
  fileops/fileops_core_tests      # masks, the operation lists, copy, move, delete, attributes
  fileopsdlg/fileopsdlg_tests     # the file operation dialog on real trees
  dnd/dorvant_dnd_tests           # drops copied by the worker
  assoc/dorvant_assoc_tests       # associations, sessions, launcher
  launch/dorvant_launch_tests     # opening entries of the main window
  dialogs/dialogs_tests           # create directory, properties, associations
  dialogs/dialogcommands_tests
  watch/dorvant_watch_tests       # changes on disk handed to a window
  ui/dorvant_ui_tests             # the panes on real directories
  ui/dorvant_remount_tests        # mounts in a user namespace of its own, where allowed
)

uid=65534
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=$uid --regid=$uid --clear-groups)
fi

work=$(mktemp -d /tmp/dorvant-unprivileged-XXXXXX)
# A clone below a directory other users may not enter (such as /root): the
# directories on the way to the build tree are opened for passing through
# (search only, not reading) while the pass runs, and closed again after.
restore=()
if [ ${#as_user[@]} -gt 0 ]; then
    path=
    IFS=/ read -ra parts <<< "${build#/}"
    for part in "${parts[@]}"; do
        path=$path/$part
        if ! "${as_user[@]}" test -x "$path"; then
            restore+=("$(stat -c %a "$path") $path")
            chmod o+x "$path"
        fi
    done
fi
cleanup() {
    rm -rf "$work"
    for entry in "${restore[@]}"; do
        chmod "${entry%% *}" "${entry#* }"
    done
}
trap cleanup EXIT
chmod 755 "$work"
mkdir -p "$work/home" "$work/tmp" "$work/run"
chmod 700 "$work/run"
[ ${#as_user[@]} -gt 0 ] && chown -R $uid:$uid "$work/home" "$work/tmp" "$work/run"

# The suites that work beneath held directories run a second time over
# the walk one name at a time that kernels without openat2 take.
held_walk_suites=(
  fileops/fileops_core_tests
  dnd/dorvant_dnd_tests
)

failed=()
# run SUITE [VARIABLE=VALUE...]
run() {
    local suite=$1
    shift
    exe=$build/tests/$suite
    if ! "${as_user[@]}" test -x "$exe"; then
        echo "$exe can not be run as user $(id -u) ${as_user[*]:+(as $uid)}: build it first, readable by all" >&2
        exit 1
    fi
    echo "=== $suite${*:+ ($*)}"
    # Brief: failures, skips and the totals; the offscreen platform's notes
    # about what it can not do are left out.
    (cd "$work/tmp" && "${as_user[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" \
        TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$@" \
        timeout 900 "$exe" --gtest_brief=1 2>&1) | grep -v '^This plugin does not support '
    [ "${PIPESTATUS[0]}" -eq 0 ] || failed+=("$suite${*:+ ($*)}")
}
for suite in "${suites[@]}"; do
    run "$suite"
done
for suite in "${held_walk_suites[@]}"; do
    run "$suite" DORVANT_TEST_HELD_WALK=noopenat2
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed as an unprivileged user: ${failed[*]}" >&2
    exit 1
fi
echo "All suites passed as an unprivileged user."
