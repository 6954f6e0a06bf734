# SPDX-License-Identifier: MIT
# Shared by the tools: installs the Debian packages that are missing, and
# builds the project with its CMake presets (CMakePresets.json).
set -euo pipefail

EOLICA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Packages every build needs: compiler, CMake, GoogleTest, Google Benchmark,
# Qt 6 Widgets, the window's design font and its stand-in; for the Python
# module, pybind11 and Debian's Python 3 with numpy and pandas, and for its
# tests pytest and Dask's distributed scheduler.
EOLICA_BUILD_PACKAGES=(g++ make cmake libgtest-dev libbenchmark-dev qt6-base-dev qt6-base-dev-tools
                       fonts-wine fonts-liberation2
                       pybind11-dev python3-dev python3-numpy python3-pandas
                       python3-pytest python3-dask python3-distributed)

# What the calculator window alone needs to build and show itself
# (tools/run): compiler, CMake, Qt 6 Widgets and the fonts.
EOLICA_WINDOW_PACKAGES=(g++ make cmake qt6-base-dev qt6-base-dev-tools fonts-wine fonts-liberation2)

# ensure_packages PKG...: installs those of the packages that are not
# installed yet; does nothing (and needs no network) when all are there.
ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# build_preset PRESET: configures and builds the preset in its own folder.
build_preset() {
    cmake --preset "$1" -S "$EOLICA_ROOT" >/dev/null
    cmake --build --preset "$1"
}

# workflow_preset PRESET: configures, builds and runs the tests of a preset.
workflow_preset() {
    (cd "$EOLICA_ROOT" && cmake --workflow --preset "$1")
}

# The project's version, set once by project(eolica VERSION ...) in the
# top-level CMakeLists.txt; each channel's check compares its artifacts
# against it.  project_version [TREE] prints it (TREE defaults to this one).
project_version() {
    local tree=${1:-$EOLICA_ROOT}
    sed -n 's/^project(eolica VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$tree/CMakeLists.txt" | head -n 1 | grep .
}

# Older trees, for the upgrade tests. packaging/releases.tsv lists every
# version users may have: a release by its version (1.0.0), a tree people
# built from main by its short commit (bd3428f, 79b9e7c).
#   release_commit NAME      prints NAME's full commit; fails for a name
#                            the file does not list.
#   release_version NAME     prints the version NAME says (1.0.0 for all three).
#   checkout_old_tree COMMIT DIR
#                            lays out COMMIT's tree in DIR as a detached git
#                            worktree of this repository (by convention
#                            $EOLICA_ROOT/build-old/SHORT, ignored by git),
#                            reusing DIR when it already holds that commit;
#                            prints DIR. The history must hold COMMIT (a
#                            shallow clone fails with a clear message).
# For example:
#   old=$(checkout_old_tree "$(release_commit 79b9e7c)" "$EOLICA_ROOT/build-old/79b9e7c")
release_field_() {
    awk -F '\t' -v name="$1" -v field="$2" '!/^#/ && $1 == name { print $field; found = 1 }
        END { exit found ? 0 : 1 }' "$EOLICA_ROOT/packaging/releases.tsv" ||
        { echo "packaging/releases.tsv lists no release named $1" >&2; return 1; }
}
release_commit() { release_field_ "$1" 3; }
release_version() { release_field_ "$1" 2; }

checkout_old_tree() {
    local commit=$1 dir=$2
    git -C "$EOLICA_ROOT" cat-file -e "$commit^{commit}" 2>/dev/null ||
        { echo "commit $commit is not in this repository's history (a shallow clone? run git fetch --unshallow)" >&2; return 1; }
    commit=$(git -C "$EOLICA_ROOT" rev-parse "$commit^{commit}")
    if [ -e "$dir/.git" ] && [ "$(git -C "$dir" rev-parse HEAD 2>/dev/null)" = "$commit" ]; then
        echo "$dir"
        return 0
    fi
    # A folder left by an earlier run at another commit, or one whose
    # worktree this repository has forgotten, is laid out again.
    if [ -e "$dir" ]; then
        git -C "$EOLICA_ROOT" worktree remove --force "$dir" >/dev/null 2>&1 || rm -rf "$dir"
    fi
    git -C "$EOLICA_ROOT" worktree prune
    mkdir -p "$(dirname "$dir")"
    git -C "$EOLICA_ROOT" worktree add --detach "$dir" "$commit" >/dev/null 2>&1 ||
        { echo "could not lay out $commit in $dir" >&2; return 1; }
    echo "$dir"
}
