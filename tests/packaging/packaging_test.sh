#!/usr/bin/env bash
# Checks what `cmake --install` (mode install) or the Debian package of `cpack -G DEB` (mode deb)
# holds: exactly the files below, each as it should be. Exits with the number of failures.
# Usage: packaging_test.sh install|deb BUILD_DIR CMAKE CPACK VERSION
set -uo pipefail
mode="$1"
build="$2"
cmake="$3"
cpack="$4"
version="$5"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

app=org.fidario.Fidario
expected="bin/fidario
bin/fidario-export
share/applications/$app.desktop
share/icons/hicolor/256x256/apps/$app.png
share/icons/hicolor/64x64/apps/$app.png
share/icons/hicolor/scalable/apps/$app.svg
share/man/man1/fidario-export.1
share/man/man1/fidario.1
share/metainfo/$app.metainfo.xml"

# The files of a listing (one path a line, relative to the prefix) against the expected ones.
same_files() {
    local got="$1" what="$2"
    local missing extra
    missing="$(comm -23 <(sort <<<"$expected") <(sort <<<"$got"))"
    extra="$(comm -13 <(sort <<<"$expected") <(sort <<<"$got"))"
    [ -z "$missing" ] || fail "$what lacks: $(tr '\n' ' ' <<<"$missing")"
    [ -z "$extra" ] || fail "$what has files it should not: $(tr '\n' ' ' <<<"$extra")"
}

check_install() {
    local prefix="$work/prefix"
    if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
        cat "$work/install.log"
        fail "cmake --install failed"
        return
    fi
    same_files "$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||')" "the install"

    for exe in fidario fidario-export; do
        [ -x "$prefix/bin/$exe" ] || fail "bin/$exe is not executable"
    done
    "$prefix/bin/fidario-export" --help >/dev/null 2>&1 ||
        fail "the installed fidario-export --help exits with $?"
    # libcurl is opened when the network is first used: linked, its libraries slow every start.
    local needed
    needed="$(readelf -d "$prefix/bin/fidario" 2>&1)" || fail "readelf -d bin/fidario: status $?"
    ! grep -q 'NEEDED.*libcurl' <<<"$needed" || fail "bin/fidario is linked with libcurl"

    # The PNGs are drawn at their theme folder's size; the scalable one is an SVG.
    for size in 64 256; do
        local png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png"
        [ -f "$png" ] || continue
        [[ "$(file -b "$png")" == "PNG image data, $size x $size,"* ]] ||
            fail "the ${size}x${size} icon is $(file -b "$png")"
    done
    local svg="$prefix/share/icons/hicolor/scalable/apps/$app.svg"
    [ ! -f "$svg" ] || [[ "$(file -b "$svg")" == *"SVG"* ]] ||
        fail "the scalable icon is $(file -b "$svg")"

    local desktop="$prefix/share/applications/$app.desktop"
    if [ -f "$desktop" ]; then
        local out
        out="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: status $?"
        [ -z "$out" ] || fail "desktop-file-validate says: $out"
        # The launcher starts an installed program and shows the installed icon.
        local exec icon
        exec="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
        icon="$(sed -n 's/^Icon=//p' "$desktop")"
        { [ -n "$exec" ] && [ -x "$prefix/bin/$exec" ]; } ||
            fail "the launcher starts '$exec', which is not installed"
        [ "$icon" = "$app" ] || fail "the launcher shows the icon '$icon', not $app"
    fi

    local metainfo="$prefix/share/metainfo/$app.metainfo.xml"
    if [ -f "$metainfo" ]; then
        # Errors, warnings and infos count; the pedantic notes do not (one is on the capitals
        # of the reverse-DNS id, which the launcher's name shares).
        local status=0 remarks
        appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || status=$?
        remarks="$(grep -E '^[EWI]: ' "$work/appstream.log")"
        [ "$status" -eq 0 ] || fail "appstreamcli validate: status $status"
        [ -z "$remarks" ] || fail "appstreamcli validate says: $remarks"
        grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" ||
            fail "the AppStream description does not launch $app.desktop"
        grep -q "<release version=\"$version\" " "$metainfo" ||
            fail "the AppStream description has no release $version"
    fi

    for page in fidario fidario-export; do
        local man="$prefix/share/man/man1/$page.1"
        [ -f "$man" ] || continue
        local warnings
        warnings="$(LC_ALL=C.UTF-8 groff -K utf8 -man -ww -z "$man" 2>&1)"
        [ -z "$warnings" ] || fail "$page.1: $warnings"
        grep -q "^\.TH .*\"Fidario $version\"" "$man" || fail "$page.1 does not carry version $version"
    done
    local unfilled
    unfilled="$(grep -l '@[A-Z_]*@' "$prefix"/share/metainfo/* "$prefix"/share/man/man1/* 2>/dev/null)"
    [ -z "$unfilled" ] || fail "placeholders left in: $unfilled"
}

check_deb() {
    if ! (cd "$build" && "$cpack" -G DEB -B "$work/out") >"$work/cpack.log" 2>&1; then
        cat "$work/cpack.log"
        fail "cpack -G DEB failed"
        return
    fi
    local debs=("$work"/out/*.deb)
    if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
        fail "cpack wrote ${#debs[@]} packages: ${debs[*]}"
        return
    fi
    local deb="${debs[0]}"
    [ "$(basename "$deb")" = "fidario_${version}_$(dpkg --print-architecture).deb" ] ||
        fail "the package is named $(basename "$deb")"

    # Files (not folders) under /usr.
    local files
    files="$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||')"
    same_files "$files" "the package"

    dpkg-deb --info "$deb" >"$work/info" || fail "dpkg-deb --info: status $?"
    field() { dpkg-deb --field "$deb" "$1"; }
    [ "$(field Package)" = fidario ] || fail "Package: $(field Package)"
    [ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
    [ -n "$(field Maintainer)" ] || fail "no Maintainer"
    [ -n "$(field Section)" ] || fail "no Section"
    # The dependencies found by dpkg-shlibdeps (the package names, without their versions).
    local depends names
    depends="$(field Depends)"
    names="$(tr ',|' '\n' <<<"$depends" | awk '{ print $1 }')"
    for lib in libqt6webenginewidgets6 libqt6widgets6 libsqlite3-0 libcurl4; do
        grep -qx "$lib" <<<"$names" || fail "$lib is not among the Depends: $depends"
    done
}

case "$mode" in
install) check_install ;;
deb) check_deb ;;
*)
    echo "usage: packaging_test.sh install|deb BUILD_DIR CMAKE CPACK VERSION"
    exit 2
    ;;
esac
[ "$failures" -eq 0 ] && echo "packaging ($mode): all checks passed"
exit "$failures"
