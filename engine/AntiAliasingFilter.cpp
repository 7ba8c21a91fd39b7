#include "engine/AntiAliasingFilter.h"

#include <algorithm>

namespace ostrel
{

void AntiAliasingFilter::prepare (double sampleRate) noexcept
{
    for (auto& section : sections)
    {
        section.setSampleRate (sampleRate);
        section.reset();
    }

    for (int s = 0; s < numSections; ++s)
    {
        std::fill (std::begin (state1[s]), std::end (state1[s]), 0.0);
        std::fill (std::begin (state2[s]), std::end (state2[s]), 0.0);
    }
}

void AntiAliasingFilter::design (float cutoffHz) noexcept
{
    const auto limited = sections[0].limitCutoff ((double) cutoffHz);
    const auto g = sections[0].prewarp (limited);

    for (size_t s = 0; s < sections.size(); ++s)
    {
        sections[s].designPrewarped (StateVariableFilter::lowPass, limited, g, sectionQ[s], 0.0);
        coefficients[s][0] = sections[s].getA1();
        coefficients[s][1] = sections[s].getA2();
        coefficients[s][2] = sections[s].getA3();
    }
}

} // namespace ostrel
