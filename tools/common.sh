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
