#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ostrel
{

/** How the LV2 bundle offers the factory presets to hosts, in two forms that
    must agree: LV2 presets in the bundle (written at build time by
    kavrel-lv2-presets) and one input control port, "factory_preset", whose
    value 1 to N loads the N-th preset of the library's index (the plug-in's
    LV2 entry point reads it). Hosts that apply only port values, such as
    Audacity 3.2, whose own preset menu and effect dialog set ports but never
    hand a preset's state to the instance that processes, reach the presets
    through the port; every LV2 preset sets it as well as carrying the state.

    Any thread; holds no state.
*/
struct Lv2FactoryPresets
{
    /** The port follows the framework's own nine (four audio, the two atom
        ports, latency, free-wheeling and enabled); the build checks that the
        framework's description ends just before it.
    */
    static constexpr uint32_t portIndex = 9;
    static constexpr const char* portSymbol = "factory_preset";

    /** The state property the framework's LV2 wrapper stores and restores. */
    static juce::String stateKeyFor (const juce::String& pluginUri);

    /** A preset file's root element as the framework's LV2 wrapper stores a
        state: its base-64 text of the "VC2!" envelope around the XML, which
        the processor's setStateInformation reads.
    */
    static juce::String stateTextFor (const juce::XmlElement& preset);
};

} // namespace ostrel
