/*
 * Builds the plug-in's typefaces from font data compiled into BinaryData, each on its first call.
 * The regular and bold ones are also wrapped in fonts of a requested height.
 */
#include "lookandfeel/EmbeddedTypefaces.h"

#include <BinaryData.h>

namespace ostrel
{

juce::Typeface::Ptr regularTypeface()
{
    // A function-local static is initialised once, thread-safely since C++11, and every later call
    // returns the same shared pointer.
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (BinaryData::OpenSansRegular_ttf,
                                                                                   (size_t) BinaryData::OpenSansRegular_ttfSize);
    return face;
}

juce::Typeface::Ptr boldTypeface()
{
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (BinaryData::OpenSansBold_ttf,
                                                                                   (size_t) BinaryData::OpenSansBold_ttfSize);
    return face;
}

juce::Typeface::Ptr iconTypeface()
{
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (BinaryData::fontawesomewebfont_ttf,
                                                                                   (size_t) BinaryData::fontawesomewebfont_ttfSize);
    return face;
}

juce::Font regularFont (float height)
{
    // A new Font is built on each call; only the typeface behind it is shared.
    return juce::Font (regularTypeface()).withHeight (height);
}

juce::Font boldFont (float height)
{
    return juce::Font (boldTypeface()).withHeight (height);
}

} // namespace ostrel
