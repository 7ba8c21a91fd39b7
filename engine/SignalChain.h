#pragma once

#include "engine/BbdEngine.h"
#include "engine/DryDelayLine.h"
#include "engine/EngineParameters.h"
#include "engine/HalfBandOversampler.h"
#include "engine/OnePoleSmoother.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

namespace ostrel
{

/** The block frame around the wet network: input and output gain, optional 2x
    oversampling ("HQ"), the dry copy delayed to match the oversampler, and the
    power and mix crossfades against it.

    Threading: reserve() allocates and belongs to prepareToPlay; every other
    call is made on the audio thread and never allocates, locks or waits, also
    when HQ is toggled or a host sends a block larger than it announced.
*/
class SignalChain
{
public:
    SignalChain();

    /** Sizes every buffer for the host rate and largest block, including room
        for the doubled rate of HQ. prepareToPlay only; allocates.
    */
    void reserve (double hostSampleRate, int maximumBlockSize);

    /** Prepares the engine and dry delay lines at the processing rate (twice
        the host rate while HQ is active) and restarts the crossfade smoothers.
        All echoes start from silence; the last parameter reading is applied
        again, so the restarted engine keeps the user's settings.
    */
    void prepareEngine() noexcept;

    /** Switches the 2x oversampling on or off; a change resets the oversampler
        and re-prepares the engine at the new rate. Called every block.
    */
    void setHighQuality (bool shouldBeActive) noexcept;

    /** Maps a parameter reading onto the gains, crossfades and the wet network. */
    void updateFromParameters (const EngineParameters& parameters) noexcept;

    /** Clears the oversampler's filters and latency delay; the engine keeps its state. */
    void reset() noexcept;

    /** Processes one block in place. The buffer holds the output channels (two);
        numInputChannels tells whether the input is stereo or mono.
    */
    void process (juce::AudioBuffer<float>& buffer, int numInputChannels) noexcept;

    /** Passes one block through while the host bypasses the plug-in: the
        input, delayed by the reported latency so that toggling bypass never
        jumps, a mono input on both outputs. The engine does not run.
    */
    void processBypassed (juce::AudioBuffer<float>& buffer, int numInputChannels) noexcept;

    /** The latency to report to the host, in host samples: the oversampler's
        while HQ is active (padded to a whole number of samples), otherwise 0.
        Wet and dry paths are both delayed by exactly this much.
    */
    int getLatencySamples() const noexcept;

    bool isHighQualityActive() const noexcept          { return highQualityActive; }
    const BbdEngine& getEngine() const noexcept        { return engine; }
    BbdEngine& getEngine() noexcept                    { return engine; }

private:
    void processChunk (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, bool stereo) noexcept;
    void processWet (juce::dsp::AudioBlock<float> block) noexcept;

    BbdEngine engine;
    HalfBandOversampler oversampler;
    juce::AudioBuffer<float> dryCopy;
    DryDelayLine dryDelay[2];
    OnePoleSmoother powerSmoother, mixSmoother;

    EngineParameters lastParameters;
    bool hasParameters = false;
    double hostSampleRate = 44100.0;
    int maximumBlockSize = 0;
    bool highQualityActive = false;
    float inputGain = 1.0f;
    float outputGain = 1.0f;
};

} // namespace ostrel
