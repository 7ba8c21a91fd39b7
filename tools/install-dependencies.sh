#!/usr/bin/env bash
# Installs everything the build needs from Debian's archive; with --tests,
# also what the tests and benchmarks need (the test command passes it); with
# --windows, what the Windows build needs (tools/build-windows.sh passes it;
# --tests includes it). Safe to run again: apt-get skips what is already
# installed.
set -euo pipefail

foreign_architectures=()
packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source
    libasound2-dev libcurl4-gnutls-dev libfreetype-dev libfontconfig1-dev libpng-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libgl-dev
    lv2-dev
    fonts-open-sans fonts-font-awesome
)

windows_packages=(
    # The Windows build: the cross compiler with POSIX threads, zlib for it,
    # and the tools that fetch Debian's sources of libjpeg and libpng to
    # cross-build them (tools/build-windows-libraries.sh).
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev
    # Its tests run under Wine; the standalone app's window is captured.
    wine wine64 x11-utils x11-apps imagemagick
)

if [ "${1:-}" = --windows ]; then
    packages+=("${windows_packages[@]}")
fi

if [ "${1:-}" = --tests ]; then
    packages+=("${windows_packages[@]}")
    packages+=(
        libgtest-dev libbenchmark-dev lilv-utils
        # Our own LV2 host test loads the bundle through the system's lilv;
        # lv2_validate (from lv2-dev) checks its description with sord_validate.
        liblilv-dev sordi
        # The window tests run in a private X display and drive a real
        # pointer through XTest; the editors' lifetimes run under memcheck.
        xvfb xauth libxtst-dev valgrind
        # A project saved in Ardour must reopen with the plug-in's values:
        # the test drives Ardour 7 headless through ardour7-lua.
        ardour
        # Factory presets applied in Audacity must sound as the renderer's:
        # the test drives Audacity 3.2 through its scripting pipe.
        audacity
        # The engine and its tests are also built for 64-bit ARM and run under
        # emulation; the framework's core links the system's zlib.
        g++-aarch64-linux-gnu qemu-user zlib1g-dev:arm64
    )
    foreign_architectures+=(arm64)
fi

run_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

# An architecture must be known before its packages can be installed.
for architecture in "${foreign_architectures[@]}"; do
    if ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
        run_as_root dpkg --add-architecture "$architecture"
    fi
done

# The Windows build cross-builds two libraries from Debian's source packages,
# which apt finds only with a source entry for the release's main archive.
sources_entry=/etc/apt/sources.list.d/kavrel-debian-sources.sources
needs_sources=0
if [ "${1:-}" = --windows ] || [ "${1:-}" = --tests ]; then
    if [ ! -f "$sources_entry" ] && ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d; then
        codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
        # The mirror the machine already uses for the release's packages.
        mirror="$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | grep -v security | head -n 1)"
        printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            "${mirror:-http://deb.debian.org/debian}" "$codename" | run_as_root tee "$sources_entry" > /dev/null
        needs_sources=1
    fi
fi

if [ ${#missing[@]} -gt 0 ] || [ "$needs_sources" -eq 1 ]; then
    run_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    run_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
