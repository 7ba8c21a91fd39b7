# Corrects the LV2 bundle's description after the framework has written it
# (run as a step after the framework's own, with -DBUNDLE=<the .lv2 folder>).
# The framework's turtle generator states a few things the LV2 schema does not
# allow, which Debian's lv2_validate reports; the framework's installed
# sources stay as they are.
#
# - The plug-in carries a doap:maintainer and a doap:release, which belong to a
#   doap:Project: it is typed as one too.
# - The framework types every effect as a plain lv2:Plugin; this one is a
#   delay (Echo mode) and a reverb (Reverb mode), so hosts can list it among
#   both.
# - The maker's e-mail address is written as a bare relative IRI, which hosts
#   read as a file inside the bundle: it becomes a mailto: address.
# - The free-wheeling port rests on 1 (not in real time) instead of 0. Hosts
#   that know its designation set it themselves: 0 while they play, 1 while
#   they export. A host that does not, such as Audacity 3.2, sets it to its
#   default like any other control, and Audacity applies an effect far faster
#   than real time without saying so: on 0 the plug-in would take such a
#   render for live play and hold long echoes short while its buckets grow.
# - The editor lists ui:noUserResize as extension data (it is a feature, and
#   the editor can be resized, so it goes) and opts:interface as an optional
#   feature (it is extension data, where it stays listed).
#
# The switches' lv2:portProperty lv2:enumeration stays, although the schema
# allows it on ports only: hosts read it on parameters too (the framework's
# own LV2 hosting among them) to show a switch as a choice of its values.

if(NOT IS_DIRECTORY "${BUNDLE}")
    message(FATAL_ERROR "no LV2 bundle at '${BUNDLE}'")
endif()

# Replaces each given text (pairs of old and new) in one file of the bundle.
# The framework writes the files afresh at every link, so each old text must
# be there: a framework that writes them differently stops the build rather
# than leave an uncorrected description behind.
function(kavrel_correct file)
    file(READ "${BUNDLE}/${file}" text)
    math(EXPR last "${ARGC} - 1")

    foreach(i RANGE 1 ${last} 2)
        math(EXPR j "${i} + 1")
        string(FIND "${text}" "${ARGV${i}}" found)

        if(found EQUAL -1)
            message(FATAL_ERROR "${file}: '${ARGV${i}}' not found; the framework's LV2 description has changed")
        endif()

        string(REPLACE "${ARGV${i}}" "${ARGV${j}}" text "${text}")
    endforeach()

    # Written beside and moved over the old file, so a bundle never holds half a description.
    file(WRITE "${BUNDLE}/${file}.corrected" "${text}")
    file(RENAME "${BUNDLE}/${file}.corrected" "${BUNDLE}/${file}")
endfunction()

kavrel_correct(dsp.ttl
    "\ta lv2:Plugin ;" "\ta lv2:Plugin , lv2:DelayPlugin , lv2:ReverbPlugin , doap:Project ;"
    "foaf:mbox <support@" "foaf:mbox <mailto:support@"
    "\t\tlv2:name \"Free Wheeling\" ;\n\t\tlv2:default 0.0 ;" "\t\tlv2:name \"Free Wheeling\" ;\n\t\tlv2:default 1.0 ;")

kavrel_correct(ui.ttl
    "\t\tui:noUserResize ,\n" ""
    "\tlv2:optionalFeature\n\t\tui:resize ,\n\t\topts:interface ,\n" "\tlv2:optionalFeature\n\t\tui:resize ,\n")
