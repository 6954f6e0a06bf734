# Shared by the tools: installs the Debian packages that are missing, and
# builds the project out of source in build/ (or $EOLICA_BUILD_DIR).
set -euo pipefail

EOLICA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
EOLICA_BUILD_DIR=${EOLICA_BUILD_DIR:-$EOLICA_ROOT/build}

# Packages every build needs: compiler, CMake, GoogleTest, Google Benchmark,
# Qt 6 Widgets, and the font that stands in for the window's own.
EOLICA_BUILD_PACKAGES=(g++ make cmake libgtest-dev libbenchmark-dev qt6-base-dev qt6-base-dev-tools
                       fonts-liberation2)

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

# build_project [CMAKE ARGS...]: configures and builds in $EOLICA_BUILD_DIR.
build_project() {
    cmake -S "$EOLICA_ROOT" -B "$EOLICA_BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$EOLICA_BUILD_DIR" -j "$(nproc)"
}
