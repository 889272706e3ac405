#!/usr/bin/env bash
# Counts the literal colours and font sizes QML outside the kit still holds, and the literal corner radii
# outside the Theme (they belong in the Theme's roles); fails when there is any. With -v it lists them. A
# number compared with or scaled by is no size; a radius of 0 is square corners, and half an item's size
# rounds a dot, capsule or bar.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(find src -name '*.qml' -not -path 'src/kit/*' | sort)
colours() { grep -nHE '"#[0-9A-Fa-f]{3,8}"|Qt\.rgba\(|Qt\.hsla\(|(:|\?)\s*"(white|black|red|green|blue|orange|yellow|gray|grey)"' $files || true; }
sizes() {
    grep -noHE '(pixelSize|pointSize)[[:space:]]*:[^;}]*' $files \
        | awk -F'Size[[:space:]]*:' '{ v = $2; gsub(/[=<>!*\/][=]*[[:space:]]*[0-9.]+/, "", v); if (v ~ /(^|[^A-Za-z0-9_.])[0-9]/) print }' || true
}
# radius, controlRadius, cornerRadius, ringRadius…: a number of its own, also in a sum or a choice. The
# kit's controls too: only the Theme holds the scale.
radii() {
    grep -noHE '\b[a-z]*[Rr]adius[[:space:]]*:[^;}]*' $files $(find src/kit -name '*.qml' -not -name Theme.qml | sort) \
        | awk -F'[Rr]adius[[:space:]]*:' '{ v = $2; sub(/\/\/.*/, "", v); gsub(/[*\/][[:space:]]*[0-9.]+/, "", v); gsub(/(^|[^A-Za-z0-9_.])0([^A-Za-z0-9_.]|$)/, " ", v); if (v ~ /(^|[^A-Za-z0-9_.])[0-9]/) print }' || true
}
if [[ "${1:-}" == "-v" ]]; then
    colours
    sizes
    radii
fi
counts=("$(colours | wc -l)" "$(sizes | wc -l)" "$(radii | wc -l)")
echo "literal colours: ${counts[0]}"
echo "literal font sizes: ${counts[1]}"
echo "literal radii: ${counts[2]}"
(( counts[0] + counts[1] + counts[2] == 0 ))
