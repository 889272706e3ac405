#!/usr/bin/env bash
# Installs the runtime the hosted edge functions run on (Deno, from its npm package) into the user's
# cache, once per version, and caches the npm packages the functions import, so later runs and the
# tests need no network. Prints nothing when all is in place.
set -euo pipefail
cd "$(dirname "$0")/.."

version=2.1.14
cache=${XDG_CACHE_HOME:-$HOME/.cache}/velto
root=$cache/deno-$version
link=$cache/deno

find_binary() { find "$root/node_modules/@deno" -maxdepth 2 -type f -name deno 2>/dev/null | head -n 1 || true; }

binary=$(find_binary)
if [ -z "$binary" ]; then
    if ! command -v npm >/dev/null; then
        sudo_cmd=()
        [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
        "${sudo_cmd[@]}" apt-get update -qq
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends npm
    fi
    echo "Installing deno $version from npm"
    mkdir -p "$root"
    # The package's own install step only picks the platform's binary, which we find ourselves.
    npm install --prefix "$root" --no-save --no-package-lock --ignore-scripts --no-audit --no-fund \
        --loglevel=error "deno@$version" >/dev/null
    binary=$(find_binary)
    [ -n "$binary" ] || { echo "deno $version has no binary for this platform" >&2; exit 1; }
fi
ln -sfn "$binary" "$link"

# The functions' npm imports, fetched through the npm registry this machine reaches.
export DENO_DIR=$cache/deno-dir DENO_TLS_CA_STORE=system DENO_NO_UPDATE_CHECK=1
# A type check fetches them too, and finds a fault before any test runs; its result is cached.
"$link" check --quiet supabase/functions/*/index.ts tests/hosted/functions/*.ts
