#!/usr/bin/env bash
# Builds Tamrek as a packager does (no tests, no benchmarks, under /usr), installs it into a
# staging folder and checks what a desktop and a package manager see of it: the files, the
# desktop entry, the metainfo, the file type (by name and by content), which program opens it,
# the manual pages, the Debian package (and what lintian says of it), and the installed program
# started on an example.
# scripts/check_install.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-package}
stage=$build/stage
share=$stage/usr/share
id=org.tamrek.Tamrek
type=application/x-tamrek
icon_sizes=(16 22 24 32 48 64 128 256 512)

fail() {
  echo "check_install: $*" >&2
  exit 1
}

echo "-- a packager's build"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DTAMREK_BENCH=OFF
if [ -n "$(find "$build" -path "$stage" -prune -o -type f -name '*_tests' -print)" ] ||
   [ -d "$build/bench" ]; then
  fail "BUILD_TESTING=OFF and TAMREK_BENCH=OFF still built tests or benchmarks"
fi
version=$("$build/app/tamrek" --version | head -n 1 | sed 's/^tamrek (Tamrek) //')
[ -n "$version" ] || fail "tamrek --version printed no version"

echo "-- cmake --install into $stage"
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" >/dev/null
expected=(
  usr/bin/tamrek
  usr/bin/tamrek-render
  usr/share/applications/$id.desktop
  usr/share/doc/tamrek/LICENSE
  usr/share/doc/tamrek/README.ja.md
  usr/share/doc/tamrek/README.md
  usr/share/doc/tamrek/changelog.gz
  usr/share/doc/tamrek/copyright
  usr/share/man/man1/tamrek.1.gz
  usr/share/man/man1/tamrek-render.1.gz
  usr/share/metainfo/$id.metainfo.xml
  usr/share/mime/packages/$id.xml
  usr/share/thumbnailers/$id.thumbnailer
  usr/share/icons/hicolor/scalable/apps/$id.svg
)
for size in "${icon_sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for example in "$root"/examples/*.tmk "$root"/examples/*.png "$root"/examples/README.md; do
  expected+=("usr/share/tamrek/examples/$(basename "$example")")
done
installed=$(cd "$stage" && find . -type f | sed 's|^\./||' | sort)
if ! diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$installed"); then
  fail "the installed files differ from the expected ones (< missing, > unexpected)"
fi
for size in "${icon_sizes[@]}"; do
  got=$(identify -format '%wx%h' "$share/icons/hicolor/${size}x${size}/apps/$id.png")
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done
cmp -s "$root/LICENSE" "$share/doc/tamrek/LICENSE" || fail "the installed licence differs"
for page in tamrek tamrek-render; do
  text=$(gzip -dc "$share/man/man1/$page.1.gz")
  grep -q "^\.TH \"\?${page^^}\"\? \"1\" .* \"Tamrek $version\"" <<<"$text" ||
    fail "$page.1 has no title line for version $version"
  # The synopsis comes from the English help's "Usage:" line: the pages are English.
  grep -qx "\.SH SYNOPSIS" <<<"$text" || fail "$page.1 has no synopsis: its help was not English"
done
[[ "$(gzip -dc "$share/doc/tamrek/changelog.gz")" == "tamrek ($version) "* ]] ||
  fail "the changelog's newest entry is not version $version"

echo "-- desktop-file-validate"
desktop-file-validate "$share/applications/$id.desktop"
# A menu lists the program under each main category the entry names: one, so that it shows once.
main=$(sed -n 's/^Categories=//p' "$share/applications/$id.desktop" | tr ';' '\n' |
  grep -cxE 'AudioVideo|Audio|Video|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility' || true)
[ "$main" -eq 1 ] || fail "the desktop entry names $main main categories, not one"
# The colour features, which only a command line can turn on, from the desktop's menu too.
grep -qx "Actions=colors;" "$share/applications/$id.desktop" ||
  fail "the desktop entry offers no colour settings action"
got=$(awk '/^\[/ {group = $0} group == "[Desktop Action colors]" && sub(/^Exec=/, "")' \
  "$share/applications/$id.desktop")
echo "colour settings action: $got"
[ "$got" = "tamrek /color" ] || fail "the colour settings action runs '$got', not 'tamrek /color'"
echo "-- appstreamcli validate --no-net --strict"
# --strict: a warning or an informational hint fails too; only the pedantic ones pass.
appstreamcli validate --no-net --strict "$share/metainfo/$id.metainfo.xml"
metainfo=$(<"$share/metainfo/$id.metainfo.xml")
grep -q "<release version=\"$version\"" <<<"$metainfo" ||
  fail "the metainfo's release is not version $version"
# The listing's own description, then one for each release: a store shows every release's notes.
[ "$(grep -c "<description>" <<<"$metainfo")" -eq $(($(grep -c "<release " <<<"$metainfo") + 1)) ] ||
  fail "a release in the metainfo has no notes"
for element in summary p keyword; do
  grep -q "<$element xml:lang=\"ja\">" <<<"$metainfo" || fail "the metainfo has no Japanese $element"
done

echo "-- the file type, by name and by content, and the program that opens it"
files=$build/mime-check
rm -rf "$files"
mkdir -p "$files/home" "$files/config"
cp "$root/examples/barnsley_fern.tmk" "$files/fern.tmk"
cp "$root/examples/barnsley_fern.tmk" "$files/fern_renamed"
printf 'Tamrek is a program.\r\n' >"$files/notes"
# Only the staged files and the system's own, nothing of this user's.
export XDG_DATA_DIRS=$share:/usr/share XDG_DATA_HOME=$files/home XDG_CONFIG_HOME=$files/config
update-mime-database "$share/mime"
update-desktop-database "$share/applications"
content_type() {
  gio info --attributes=standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}
for file in fern.tmk fern_renamed; do
  got=$(content_type "$files/$file")
  echo "$file: $got"
  [ "$got" = "$type" ] || fail "$file is seen as $got, not $type"
done
got=$(content_type "$files/notes")
echo "notes: $got"
[ "$got" != "$type" ] || fail "a text file without the first line is taken for $type"
grep -qx "MimeType=$type;" "$share/applications/$id.desktop" ||
  fail "the desktop entry does not name $type"
got=$(PATH=$stage/usr/bin:$PATH xdg-mime query default "$type")
echo "opened by: $got"
[ "$got" = "$id.desktop" ] || fail "$type is opened by '$got', not $id.desktop"
unset XDG_DATA_DIRS XDG_DATA_HOME XDG_CONFIG_HOME

echo "-- the thumbnailer, run as a file manager runs it"
# Its Exec line with %s %i %o filled in, in a bare environment: no display, no home, no Qt
# platform. A file that is not a set fails and writes nothing, so that the failure is cached.
thumbnailer=$share/thumbnailers/$id.thumbnailer
grep -qx "TryExec=tamrek-render" "$thumbnailer" || fail "the thumbnailer tries no tamrek-render"
grep -qx "MimeType=$type;" "$thumbnailer" || fail "the thumbnailer does not name $type"
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
[ "$exec_line" = "tamrek-render --thumbnail %s %i %o" ] || fail "the thumbnailer runs '$exec_line'"
thumbnail() { # SIZE IN OUT
  local words=() word
  read -ra words <<<"$exec_line"
  for word in "${!words[@]}"; do
    case ${words[$word]} in %s) words[$word]=$1 ;; %i) words[$word]=$2 ;; %o) words[$word]=$3 ;; esac
  done
  env -i PATH="$stage/usr/bin" "${words[@]}"
}
for size in 128 256 512 1024; do
  thumbnail "$size" "$files/fern.tmk" "$files/thumbnail-$size.png" ||
    fail "the thumbnailer failed at $size"
  got=$(identify -format '%m %w %h' "$files/thumbnail-$size.png")
  echo "thumbnail $size: $got"
  read -r format width height <<<"$got"
  [ "$format" = PNG ] && [ "$width" -eq "$size" ] && [ "$height" -le "$size" ] ||
    fail "the $size thumbnail is $got"
done
if thumbnail 256 "$files/notes" "$files/notes.png" 2>/dev/null; then
  fail "the thumbnailer succeeded on a file that is not a set"
fi
[ ! -e "$files/notes.png" ] || fail "the thumbnailer wrote a picture of a file that is not a set"

tumblerd=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)/tumbler-1/tumblerd
if [ -x "$tumblerd" ] && command -v dbus-run-session >/dev/null && command -v gdbus >/dev/null; then
  echo "-- the thumbnail that Thunar's service (tumbler) makes of a set"
  # Tumbler keeps the output file open and reads the picture through its own handle; its
  # thumbnail lands in the freedesktop cache under the MD5 of the file's URI.
  thumbs=$build/tumbler-check
  rm -rf "$thumbs"
  mkdir -p "$thumbs/home"
  cp "$root/examples/barnsley_fern.tmk" "$thumbs/fern.tmk"
  uri=file://$thumbs/fern.tmk
  expected_thumb=$thumbs/home/.cache/thumbnails/normal/$(printf '%s' "$uri" | md5sum | cut -d' ' -f1).png
  env -i PATH="$stage/usr/bin:/usr/bin:/bin" HOME="$thumbs/home" XDG_DATA_DIRS="$share:/usr/share" \
    dbus-run-session -- bash -c '
      # The bus starts the service on the first call, as a desktop session does.
      for _ in $(seq 50); do
        gdbus call --session --dest org.freedesktop.thumbnails.Thumbnailer1 \
          --object-path /org/freedesktop/thumbnails/Thumbnailer1 \
          --method org.freedesktop.thumbnails.Thumbnailer1.GetSupported >/dev/null 2>&1 && break
        sleep 0.1
      done
      gdbus call --session --dest org.freedesktop.thumbnails.Thumbnailer1 \
        --object-path /org/freedesktop/thumbnails/Thumbnailer1 \
        --method org.freedesktop.thumbnails.Thumbnailer1.Queue \
        "[\"$1\"]" "[\"application/x-tamrek\"]" normal default 0 >/dev/null
      for _ in $(seq 100); do
        [ -s "$2" ] && exit 0
        sleep 0.1
      done
      exit 1' _ "$uri" "$expected_thumb" ||
    fail "tumbler made no thumbnail of a set"
  got=$(identify -format '%m %w %h' "$expected_thumb")
  echo "tumbler's thumbnail: $got"
  read -r format width height <<<"$got"
  [ "$format" = PNG ] && [ "$width" -eq 128 ] && [ "$height" -le 128 ] ||
    fail "tumbler's thumbnail is $got"
fi

echo "-- the Debian package"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/*.deb)
listing=$(dpkg-deb -c "$deb")
echo "$listing"
for field in Package Version Section Depends; do
  echo "$field: $(dpkg-deb -f "$deb" "$field")"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package is not version $version"
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 ||
  fail "the package's dependencies were not found (dpkg-shlibdeps)"
packaged=$(echo "$listing" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort)
diff <(echo "$installed") <(echo "$packaged") || fail "the package holds other files than the install"
echo "-- lintian"
# Errors and warnings fail; the informational tags are shown.
lintian --display-info --fail-on error,warning "$deb" || fail "lintian found errors or warnings in $deb"

if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  echo "-- the installed tamrek opens an installed example under Xvfb"
  # The load message over the main window; after it, Enter runs, and only a set with enabled
  # maps opens the canvas (an empty one warns instead). The files used last go to a settings
  # folder of the check's, not this user's.
  mkdir -p "$build/start-check/config"
  XDG_CONFIG_HOME="$build/start-check/config" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
    windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
    wait_for() {
      for _ in $(seq 200); do
        [ "$(windows "$1" | wc -l)" -ge "$2" ] && return 0
        sleep 0.1
      done
      return 1
    }
    area() { eval "$(xdotool getwindowgeometry --shell "$1")"; echo $((WIDTH * HEIGHT)); }
    "$1" "$2" & program=$!
    trap "kill $program 2>/dev/null || true" EXIT
    wait_for "^Tamrek\$" 2 || { echo "no load message" >&2; exit 1; }
    sleep 0.3
    set -- $(windows "^Tamrek\$")
    main=$1 message=$2
    if [ "$(area "$1")" -lt "$(area "$2")" ]; then main=$2 message=$1; fi
    xdotool windowfocus --sync "$message" key Return
    sleep 0.3
    xdotool windowfocus --sync "$main" key Return
    wait_for "^Tamrek 描画キャンバス\$" 1 || { echo "the run opened no canvas" >&2; exit 1; }' \
    _ "$stage/usr/bin/tamrek" "$share/tamrek/examples/barnsley_fern.tmk" ||
    fail "the installed tamrek did not load an installed example"
fi
echo "-- install checks passed"
