#pragma once

#include <juce_core/juce_core.h>

namespace ostrel
{

/** Reads the XML files the product keeps on disk (settings, presets, the news
    store), any of which a crash, a full disk or a hand edit may have damaged.

    The file's text is loaded and checked as UTF-8 first and then parsed, never
    parsed from the raw bytes in place: a file cut off inside a multi-byte
    character would otherwise lead the parser past the end of its buffer.

    Any thread; reads the file once.
*/
struct XmlFileReader
{
    /** The file's root element, or nothing for a missing, unreadable or
        unparsable file.
    */
    static std::unique_ptr<juce::XmlElement> read (const juce::File& file);
};

} // namespace ostrel
