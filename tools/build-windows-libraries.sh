#!/usr/bin/env bash
# Cross-builds, as static libraries for 64-bit Windows, the image libraries
# that Debian ships for Linux only: libjpeg and libpng, from Debian's own
# source packages (with Debian's patches), into a prefix the Windows build
# links from. zlib for MinGW is Debian's libz-mingw-w64-dev.
#   tools/build-windows-libraries.sh PREFIX
# Runs again only when the source versions change (PREFIX/versions says which
# were built). Needs a deb-src entry (tools/install-dependencies.sh --windows
# adds one).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prefix="$(mkdir -p "$1" && cd "$1" && pwd)"
toolchain="$root/tools/x86_64-w64-mingw32.cmake"
sources="$prefix/sources"

packages=(libjpeg-turbo libpng1.6)
# Raised whenever a change below makes earlier builds of the libraries unusable.
recipe=2
versions="recipe $recipe
$(for package in "${packages[@]}"; do
    apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -V | tail -n 1 | sed "s/^/$package /"
done)"

if [ -f "$prefix/versions" ] && [ "$(cat "$prefix/versions")" = "$versions" ]; then
    exit 0
fi

echo "Cross-building for Windows: $(echo "$versions" | tr '\n' ' ')"
rm -rf "$sources" "$prefix/include" "$prefix/lib" "$prefix/versions"
mkdir -p "$sources"
(cd "$sources" && apt-get source -q "${packages[@]}" > /dev/null)

build_package() {
    local folder="$1"
    shift
    cmake -S "$folder" -B "$folder/build-windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -Wno-dev "$@" > "$folder/configure.log"
    cmake --build "$folder/build-windows" --parallel "$(nproc)" > "$folder/build.log"
    cmake --install "$folder/build-windows" > /dev/null
}

# No SIMD: its assembler sources need nasm, and the plug-in decodes no JPEG of
# its own (the framework's image loading links the library).
build_package "$(echo "$sources"/libjpeg-turbo-*/)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
build_package "$(echo "$sources"/libpng1.6-*/)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON

# The framework reads libjpeg's internal declarations too, which Debian's
# Linux package installs beside the public header.
cp "$(echo "$sources"/libjpeg-turbo-*/)jpegint.h" "$prefix/include/"

# The framework includes jpeglib.h inside a namespace of its own and names
# that namespace's 'boolean'. The header leaves the typedef out when the
# Windows headers, which the framework has read by then, define 'boolean'
# already, so the guard is taken out: both are unsigned char, the same type.
sed -i '/^#ifndef __RPCNDR_H__/,/^#endif/{/^#ifndef __RPCNDR_H__/d;/^#endif/d}' "$prefix/include/jconfig.h"

rm -rf "$sources"
echo "$versions" > "$prefix/versions"
