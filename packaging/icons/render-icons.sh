#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the icon's PNG sizes from io.github.eolica.Eolica.svg beside this
# script, into 32x32/ and 48x48/ (rsvg-convert, Debian package
# librsvg2-bin). Run it after changing the drawing and commit the PNGs:
#
#     bash packaging/icons/render-icons.sh
#
# For each size it runs, in this folder:
#
#     rsvg-convert -w SIZE -h SIZE io.github.eolica.Eolica.svg -o SIZExSIZE/io.github.eolica.Eolica.png
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
id=io.github.eolica.Eolica
for size in 32 48; do
    mkdir -p "${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$id.svg" -o "${size}x${size}/$id.png"
    echo "${size}x${size}/$id.png"
done
