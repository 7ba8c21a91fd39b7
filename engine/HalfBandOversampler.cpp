#include "engine/HalfBandOversampler.h"

#include <cmath>

namespace ostrel
{

HalfBandOversampler::HalfBandOversampler()
{
    // The framework's designs for one 2x stage at normal quality: a narrower
    // transition and more stopband rejection up than down.
    up.design (0.12f * 0.5f, -70.0f + 8.0f * 0.0f);
    down.design (0.15f * 0.5f, -60.0f + 8.0f * 0.0f);

    // The filters' own latency is the framework's figure for the same stage;
    // the Thiran allpass adds what rounds it up to a whole host sample, and
    // at least 0.618 of one, where that allpass's phase is still flat.
    juce::dsp::Oversampling<float> design (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, false);
    const auto filterLatency = design.getLatencyInSamples();
    auto fractionalDelay = 1.0f - (filterLatency - std::floor (filterLatency));

    if (fractionalDelay == 1.0f)
        fractionalDelay = 0.0f;
    else if (fractionalDelay < 0.618f)
        fractionalDelay += 1.0f;

    thiranActive = fractionalDelay > 0.0f;
    thiranCoefficient = (1.0f - fractionalDelay) / (1.0f + fractionalDelay);
    latency = filterLatency + fractionalDelay;
}

void HalfBandOversampler::Cascade::design (float normalisedTransitionWidth, float stopbandAmplitudeDb)
{
    const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (normalisedTransitionWidth, stopbandAmplitudeDb);

    // Every allpass is first order in z^-2 with one coefficient; the delayed
    // path's first element is the delay itself, which the interleaving gives.
    numStages = 0;

    for (auto* allpass : structure.directPath)
        coefficients[(size_t) numStages++] = allpass->coefficients[0];

    directStages = numStages;

    for (int i = 1; i < structure.delayedPath.size(); ++i)
        coefficients[(size_t) numStages++] = structure.delayedPath.getObjectPointer (i)->coefficients[0];

    jassert (numStages <= maximumStages);
}

HalfBandOversampler::Pair HalfBandOversampler::Cascade::run (Pair input, int first, int last) noexcept
{
    for (auto n = (size_t) first; n < (size_t) last; ++n)
    {
        const auto alpha = coefficients[n];
        const auto output = alpha * input + states[n];
        states[n] = input - alpha * output;
        input = output;
    }

    return input;
}

void HalfBandOversampler::Cascade::snapStatesToZero() noexcept
{
    for (size_t n = 0; n < (size_t) numStages; ++n)
    {
        for (int lane = 0; lane < 2; ++lane)
        {
            auto value = states[n][lane];
            juce::dsp::util::snapToZero (value);
            states[n][lane] = value;
        }
    }
}

void HalfBandOversampler::reserve (int maximumHostBlockSize)
{
    oversampled.setSize (2, 2 * juce::jmax (1, maximumHostBlockSize));
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    oversampled.clear();
    up.states = {};
    down.states = {};
    downDelay = Pair {};
    thiranInput = Pair {};
    thiranOutput = Pair {};
}

juce::dsp::AudioBlock<float> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& hostBlock) noexcept
{
    hostSamples = (int) hostBlock.getNumSamples();
    jassert (hostBlock.getNumChannels() == 2 && 2 * hostSamples <= oversampled.getNumSamples());

    const auto* inLeft = hostBlock.getChannelPointer (0);
    const auto* inRight = hostBlock.getChannelPointer (1);
    auto* outLeft = oversampled.getWritePointer (0);
    auto* outRight = oversampled.getWritePointer (1);

    for (int i = 0; i < hostSamples; ++i)
    {
        const Pair input { inLeft[i], inRight[i] };
        const auto direct = up.run (input, 0, up.directStages);
        const auto delayed = up.run (input, up.directStages, up.numStages);
        outLeft[2 * i] = direct[0];
        outRight[2 * i] = direct[1];
        outLeft[2 * i + 1] = delayed[0];
        outRight[2 * i + 1] = delayed[1];
    }

    up.snapStatesToZero();
    return juce::dsp::AudioBlock<float> (oversampled).getSubBlock (0, (size_t) (2 * hostSamples));
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& hostBlock) noexcept
{
    jassert (hostBlock.getNumChannels() == 2 && (int) hostBlock.getNumSamples() == hostSamples);

    const auto* inLeft = oversampled.getReadPointer (0);
    const auto* inRight = oversampled.getReadPointer (1);
    auto* outLeft = hostBlock.getChannelPointer (0);
    auto* outRight = hostBlock.getChannelPointer (1);

    for (int i = 0; i < hostSamples; ++i)
    {
        const auto direct = down.run (Pair { inLeft[2 * i], inRight[2 * i] }, 0, down.directStages);
        const auto delayed = down.run (Pair { inLeft[2 * i + 1], inRight[2 * i + 1] }, down.directStages, down.numStages);
        auto output = (downDelay + direct) * 0.5f;
        downDelay = delayed;

        // The framework's Thiran delay line, whose whole-sample part is zero
        // here: the previous input plus the coefficient times this input
        // less the previous output.
        if (thiranActive)
        {
            const auto previousInput = thiranInput;
            thiranInput = output;
            output = previousInput + thiranCoefficient * (output - thiranOutput);
            thiranOutput = output;
        }

        outLeft[i] = output[0];
        outRight[i] = output[1];
    }

    down.snapStatesToZero();
}

} // namespace ostrel
