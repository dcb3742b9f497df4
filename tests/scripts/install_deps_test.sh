#!/usr/bin/env bash
# install-deps.sh <path>: every package it lists is a real package that dpkg knows as installed
# (a virtual name never is), and with all of them installed it returns without calling apt.
set -euo pipefail
script=$1
bash "$script" --check

stand_in=$(mktemp -d)
trap 'rm -rf "$stand_in"' EXIT
for tool in apt apt-get; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$tool" "$stand_in" >"$stand_in/$tool"
  chmod +x "$stand_in/$tool"
done
PATH="$stand_in:$PATH" bash "$script" || true
if [ -e "$stand_in/called" ]; then
  echo "install-deps.sh called apt although everything is installed:" >&2
  cat "$stand_in/called" >&2
  exit 1
fi
