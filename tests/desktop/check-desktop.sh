#!/bin/sh
# Installs the build into a folder of its own and checks what a desktop reads
# from it: the menu entry, the type of .orv pictures, the icon at each size.
set -eu
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root" >/dev/null
share=$root/share

desktop-file-validate "$share/applications/orvindel.desktop"
if command -v xmllint >/dev/null; then
  xmllint --noout "$share/mime/packages/orvindel.xml"
fi

# The type that the entry opens is the one the package gives *.orv.
type=$(sed -n 's/^MimeType=\([^;]*\);$/\1/p' "$share/applications/orvindel.desktop")
[ -n "$type" ] || { echo "the entry declares no MimeType"; exit 1; }
update-mime-database "$share/mime"
grep -qx "50:$type:\*\.orv" "$share/mime/globs2" || { echo "*.orv is not $type:"; cat "$share/mime/globs2"; exit 1; }

for size in 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x$size/apps/orvindel.png
  python3 - "$png" "$size" <<'PY'
import struct, sys
path, size = sys.argv[1], int(sys.argv[2])
with open(path, "rb") as f:
    head = f.read(24)
if head[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit(path + " is not a PNG")
width, height = struct.unpack(">II", head[16:24])
if (width, height) != (size, size):
    sys.exit("%s is %dx%d" % (path, width, height))
PY
done
# The installed program finds its window where it was installed: still running
# after a while, the window opened; a missing module ends it at once.
set +e
XDG_CONFIG_HOME=$root/config QT_QPA_PLATFORM=offscreen ORVINDEL_PORT=/nonexistent/port \
  timeout 2 "$root/bin/orvindel" 2>"$root/window.err"
status=$?
set -e
[ "$status" = 124 ] || { echo "the installed window did not open ($status):"; cat "$root/window.err"; exit 1; }
echo "desktop files fine"
