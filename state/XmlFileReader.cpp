/*
 * Returns nothing for a missing file; otherwise parses its loaded text.
 */
#include "state/XmlFileReader.h"

namespace ostrel
{

std::unique_ptr<juce::XmlElement> XmlFileReader::read (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    return juce::XmlDocument::parse (file.loadFileAsString());
}

} // namespace ostrel
