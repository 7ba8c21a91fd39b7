#!/bin/sh
# Fails when a Windows binary imports a DLL that is not part of Windows itself
# (a MinGW runtime DLL, libstdc++, zlib...), so that each binary runs on a
# Windows machine with nothing installed beside it:
#   import-tables.sh OBJDUMP BINARY...
set -eu

objdump="$1"
shift

# Windows' own DLLs, as every Windows 7 to 11 installation has them.
system_dlls=" $(echo advapi32.dll comctl32.dll comdlg32.dll crypt32.dll d2d1.dll d3d11.dll dwrite.dll dxgi.dll \
    gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll opengl32.dll rpcrt4.dll setupapi.dll \
    shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll winhttp.dll wininet.dll winmm.dll ws2_32.dll \
    wsock32.dll) "

status=0

for binary in "$@"; do
    imports="$("$objdump" -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)"

    if [ -z "$imports" ]; then
        echo "$binary: no import table found"
        status=1
        continue
    fi

    echo "$(basename "$binary"): $(echo $imports)"

    for dll in $imports; do
        case "$system_dlls" in
            *" $dll "*) ;;
            *) echo "  $dll is not a Windows system DLL"; status=1 ;;
        esac
    done
done

exit $status
