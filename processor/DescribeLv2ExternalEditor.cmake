# Adds the editor in a window of its own to the LV2 bundle's description (run
# as a step after the framework's own, with -DBUNDLE=<the .lv2 folder> and
# -DPLUGIN_URI=<the plug-in's URI>). Hosts that cannot embed the framework's
# X11 editor, such as Audacity 3.2, open this one through the external-UI
# extension (processor/Lv2ExternalEditor.h); the library's second editor
# descriptor is it.

if(NOT IS_DIRECTORY "${BUNDLE}" OR "${PLUGIN_URI}" STREQUAL "")
    message(FATAL_ERROR "usage: cmake -DBUNDLE=<.lv2 folder> -DPLUGIN_URI=<URI> -P DescribeLv2ExternalEditor.cmake")
endif()

set(editor "${PLUGIN_URI}:ExternalUI")
set(widget "http://kxstudio.sf.net/ns/lv2ext/external-ui#Widget")
set(host "http://kxstudio.sf.net/ns/lv2ext/external-ui#Host")

# Replaces one text in a file of the bundle, which the framework has just
# written; a text not there stops the build rather than leave half a
# description.
function(kavrel_replace file old new)
    file(READ "${BUNDLE}/${file}" text)
    string(FIND "${text}" "${old}" found)

    if(found EQUAL -1)
        message(FATAL_ERROR "${file}: '${old}' not found; the framework's LV2 description has changed")
    endif()

    string(REPLACE "${old}" "${new}" text "${text}")
    file(WRITE "${BUNDLE}/${file}.extended" "${text}")
    file(RENAME "${BUNDLE}/${file}.extended" "${BUNDLE}/${file}")
endfunction()

file(READ "${BUNDLE}/manifest.ttl" manifest)
string(REGEX MATCH "lv2:binary <[^>]+>" binary "${manifest}")

if(binary STREQUAL "")
    message(FATAL_ERROR "manifest.ttl names no library")
endif()

kavrel_replace(manifest.ttl "\trdfs:seeAlso <ui.ttl> .\n"
    "\trdfs:seeAlso <ui.ttl> .\n\n<${editor}>\n\ta <${widget}> ;\n\t${binary} ;\n\trdfs:seeAlso <ui.ttl> .\n")

kavrel_replace(dsp.ttl "\tui:ui <${PLUGIN_URI}:UI> ;" "\tui:ui <${PLUGIN_URI}:UI> , <${editor}> ;")

# The extension's class and feature are described here, as no installed
# schema describes them.
kavrel_replace(ui.ttl "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n")

file(APPEND "${BUNDLE}/ui.ttl" "
<${editor}>
	lv2:requiredFeature
		urid:map ,
		<http://lv2plug.in/ns/ext/instance-access> ;
	lv2:optionalFeature
		<${host}> .

<${widget}>
	a rdfs:Class ;
	rdfs:subClassOf ui:UI ;
	rdfs:label \"External UI widget\" ;
	rdfs:comment \"An editor that opens a window of its own, shown, hidden and run by the host.\" .

<${host}>
	a lv2:Feature ;
	rdfs:label \"External UI host\" ;
	rdfs:comment \"The host's call for the user closing an external editor's window, and the name it shows for the plug-in.\" .
")
