#!/usr/bin/env bash
# Counts the literal colours, font sizes and corner radii QML outside the kit still holds (they belong in the
# Theme's roles). With -v it lists them. A number compared with or scaled by is no size.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(find src -name '*.qml' -not -path 'src/kit/*' | sort)
colours() { grep -nHE '"#[0-9A-Fa-f]{3,8}"|Qt\.rgba\(|Qt\.hsla\(|(:|\?)\s*"(white|black|red|green|blue|orange|yellow|gray|grey)"' $files || true; }
sizes() {
    grep -noHE '(pixelSize|pointSize)[[:space:]]*:[^;}]*' $files \
        | awk -F'Size[[:space:]]*:' '{ v = $2; gsub(/[=<>!*\/][=]*[[:space:]]*[0-9.]+/, "", v); if (v ~ /(^|[^A-Za-z0-9_.])[0-9]/) print }' || true
}
radii() { grep -nHE '\bradius:[[:space:]]*[0-9.]+[[:space:]]*(;|\}|$|//)' $files || true; }
if [[ "${1:-}" == "-v" ]]; then
    colours
    sizes
    radii
fi
echo "literal colours: $(colours | wc -l)"
echo "literal font sizes: $(sizes | wc -l)"
echo "literal radii: $(radii | wc -l)"
