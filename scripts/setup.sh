# Shared set-up of ./test and ./run (sourced, not run): installs the Debian packages that are
# missing, then configures and builds the project in build/. Works without standard input.

PERLSCOPE_PACKAGES=(cmake g++ make pkg-config perl qt6-base-dev qt6-svg-dev libgtest-dev libgmock-dev
                    libbenchmark-dev libpcre2-dev fonts-dejavu-core fonts-inconsolata desktop-file-utils perl-doc)

ps_install_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo -n)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq < /dev/null
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" < /dev/null
}

ps_build() {
    local jobs
    jobs=$(nproc 2>/dev/null || echo 2)
    [ "$jobs" -gt 8 ] && jobs=8
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > build-configure.log 2>&1 \
        || { cat build-configure.log; return 1; }
    rm -f build-configure.log
    cmake --build build -j "$jobs"
}
