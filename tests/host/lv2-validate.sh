#!/bin/sh
# Debian's LV2 validator on the built bundle's description. The only errors
# allowed are the switches' lv2:portProperty lv2:enumeration on parameters,
# which hosts read there although the schema names ports only (see
# processor/CorrectLv2Description.cmake); any other error fails.
set -eu
bundle="$1"
report="$(lv2_validate "$bundle"/*.ttl 2>&1 || true)"
printf '%s\n' "$report"

# Each error is four lines: the complaint, subject, predicate and object.
unexpected="$(printf '%s\n' "$report" | awk '
    /^[[:space:]]*$/ { next }
    /^error:/ { complaint = $0; n = 1; next }
    n == 1 { subject = $1; n = 2; next }
    n == 2 { predicate = $1; n = 3; next }
    n == 3 { n = 0
             if (complaint !~ /lv2core#Port>$/ || predicate != "http://lv2plug.in/ns/lv2core#portProperty" || $1 != "http://lv2plug.in/ns/lv2core#enumeration")
                 print complaint " " subject " " predicate " " $1 }')"

if [ -n "$unexpected" ]; then
    echo "lv2_validate: errors in the bundle's description:" >&2
    printf '%s\n' "$unexpected" >&2
    exit 1
fi

# The validator's summary line shows that it ran and read the files.
printf '%s\n' "$report" | grep -q "^Found [0-9]* errors among" || { echo "lv2_validate did not run" >&2; exit 1; }
