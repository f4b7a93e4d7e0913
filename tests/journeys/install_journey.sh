#!/usr/bin/env bash
# Installs the built editor into a scratch prefix as a package would, checks what a desktop reads
# of it (the menu entry, the icon, the file type), and then runs the start-up journey on the
# installed copy, which must find its help file where it was installed.
#
#     install_journey.sh BUILD-FOLDER START-UP-JOURNEY
set -euo pipefail
build=$(realpath "$1")
journey=$(realpath "$2")

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/vellumetrica share/vellumetrica/VELMET35.HLP \
            share/applications/vellumetrica.desktop \
            share/icons/hicolor/scalable/apps/vellumetrica.svg \
            share/mime/packages/vellumetrica.xml; do
  [[ -s "$prefix/$file" ]] || fail "$file was not installed"
done
desktop-file-validate --no-hints "$prefix/share/applications/vellumetrica.desktop"
xmllint --noout "$prefix/share/mime/packages/vellumetrica.xml"
xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/vellumetrica.svg"
grep -q 'glob pattern="\*.VLM"' "$prefix/share/mime/packages/vellumetrica.xml" ||
  fail "the file type does not name .VLM"

bash "$journey" "$prefix/bin/vellumetrica"
