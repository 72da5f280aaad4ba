#!/usr/bin/env bash
# Builds the Debian package of Perlscope: configures a build for the prefix /usr with Debian's
# build flags, packs it with cpack -G DEB, lints it with lintian where lintian can be had, and
# checks it without installing it: its files, its dependencies, and a debug run of the program
# and module unpacked into a temporary directory. Usage: scripts/build-deb.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
ps_install_packages "${PERLSCOPE_PACKAGES[@]}" dpkg-dev

dir=${1:-build-deb}
fail() { echo "build-deb: $*" >&2; exit 1; }

# Debian's compiler and linker flags, with every hardening option.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
      -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
      "-DCMAKE_CXX_FLAGS=$CPPFLAGS $CXXFLAGS" "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS" > "$dir.log" 2>&1 \
    || { cat "$dir.log"; fail "configuring $dir failed"; }
rm -f "$dir.log"
cmake --build "$dir" -j "$jobs" --target perlscope man_pages
rm -f "$dir"/perlscope_*.deb
(cd "$dir" && cpack -G DEB > cpack.log 2>&1) || { cat "$dir/cpack.log"; fail "cpack failed"; }
debs=("$dir"/perlscope_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package"
deb=${debs[0]}

# Beside what cmake --install puts in place (checked on the unpacked package below): the module
# in Perl's vendor library only, nothing under /usr/local, Debian's doc files, the dependencies.
listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in usr/share/perl5/Devel/Perlscope.pm usr/share/doc/perlscope/copyright \
         usr/share/doc/perlscope/changelog.gz; do
    grep -qx "\./$f" <<<"$listing" || fail "not in the package: /$f"
done
! grep -E '^\./usr/local/|/site_perl/|^\./usr/share/perl/' <<<"$listing" \
    || fail "files outside the vendor library and /usr"
depends=$(dpkg-deb -f "$deb" Depends)
for p in perl libqt6svg6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6; do
    grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done

# Unpacked into a temporary directory: the installed files and the program's version, then a
# debug run of the packaged module in the packaged window (offscreen) that stops, takes its
# picture and ends by itself.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/perlscope-deb-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/root"
scripts/check-install "$tmp/root/usr" share/perl5
version=$(dpkg-deb -f "$deb" Version)
[ "$("$tmp/root/usr/bin/perlscope" --version)" = "perlscope $version" ] || fail "perlscope --version"
mkdir -m 700 "$tmp/config" "$tmp/data" "$tmp/runtime"
printf 'my $n = 2;\nprint "n=$n\\n";\n' > "$tmp/script.pl"
(cd "$tmp" && env -u PERL5LIB -u PERLSCOPE_CONNECT -u DISPLAY -u WAYLAND_DISPLAY \
      QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
      XDG_RUNTIME_DIR="$tmp/runtime" PERLSCOPE_SCREENSHOT="$tmp/shot.png" \
      PERLSCOPE_SERVER="$tmp/root/usr/bin/perlscope" \
      timeout 60 perl -I"$tmp/root/usr/share/perl5" -d:Perlscope script.pl > /dev/null 2> "$tmp/stderr") \
    || { cat "$tmp/stderr"; fail "the debug run with the unpacked package failed"; }
[ -s "$tmp/shot.png" ] || { cat "$tmp/stderr"; fail "the unpacked window took no picture at the stop"; }

if ! command -v lintian > /dev/null; then
    ps_install_packages lintian || echo "build-deb: lintian cannot be installed; the package is not linted" >&2
fi
if command -v lintian > /dev/null; then
    lintian --fail-on error --display-info "$deb" || fail "lintian reports errors"
fi
echo "build-deb: $deb"
