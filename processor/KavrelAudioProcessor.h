#pragma once

#include "engine/BucketGrower.h"
#include "engine/EngineParameters.h"
#include "engine/SignalChain.h"
#include "newsfeed/QX_NewsfeedProcessor.h"
#include "parameters/QX_NewFloatParameter.h"
#include "presets/SoundSlots.h"
#include "settings/QX_PluginSettings.h"
#include "state/LockedValue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace ostrel
{

/** The plug-in instance the host creates: declares the buses, owns the engine
    and the nineteen parameters, and answers the host's lifecycle, processing
    and state calls.

    Construction, destruction, state and editor calls run on the message
    thread; prepareToPlay, processBlock, processBlockBypassed and reset on the
    host's audio thread. No lock of the processor's own is taken on the audio
    path.
*/
class KavrelAudioProcessor : public juce::AudioProcessor
{
public:
    KavrelAudioProcessor();
    ~KavrelAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void reset() override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** The parameter at a host index; any thread. */
    QX_NewFloatParameter& getParameterHandle (ParameterIndex index) const noexcept   { return *parameterHandles[(size_t) index]; }

    /** The block frame and engine; the audio thread runs it, other threads may
        only read its published display values.
    */
    const SignalChain& getSignalChain() const noexcept   { return chain; }

    /** Seeds the engine's randomness (the chips' noise and clock jitter, the
        modulation's random shapes) so that a render can be reproduced bit
        for bit. Any thread: the audio thread applies it before its next
        block, or at the next prepare.
    */
    void setRandomSeed (juce::int64 seed) noexcept;

    /** The time in ms after which the echo first comes back for a normalised
        DELTIME value, with the current tempo, mode, time switch and clock
        trimmer, as the delay readout shows it once the chips have glided
        there. Any thread.
    */
    float getEchoTimeMs (float delayTime) const noexcept;

    /** The time-switch position 0..3 the TIMESW parameter selects; any thread. */
    int getTimeSwitchPosition() const noexcept;

    /** Tells the host that the user changed something its project stores (a
        knob or switch, a preset loaded or saved, a lock), so the host marks
        the project as modified and asks before closing it: a VST3 host sees
        its dirty flag set, an LV2 host gets the state-changed notice. Only
        for the user's own edits, never for what the host restores or
        automates. Message thread only.
    */
    void notifyHostOfUserEdit();

    /** The host tempo in whole beats per minute, as the sync uses it; any thread. */
    int getTempo() const noexcept                        { return tempo.load (std::memory_order_relaxed); }

    /** Takes the tempo a saved project last played at, until the host's play
        head tells another: the next prepare then sizes the buckets for the
        project's synced echo, which plays on time from its first block.
        Tempos outside 1 to 999 bpm are ignored. Message thread.
    */
    void restoreTempo (int savedTempo) noexcept;

    //==============================================================================
    /** Folder locations and machine-wide options; message thread. */
    const std::unique_ptr<QX_PluginSettings> settings;

    /** Raised by every parameter write and by a tempo change; taken by the
        audio thread with one atomic exchange, so a change that arrives while
        the engine is being updated is never lost.
    */
    std::atomic<bool> parametersChanged { true };

    /** One lock flag per host parameter index (room for 100); a locked
        parameter keeps its value when a state, preset or random preset is
        applied.
    */
    std::array<std::atomic<bool>, 100> parameterLocks {};

    /** Millisecond counter at construction; the editor reads it. */
    const juce::uint32 creationTime;

    /** Editor size carried in the host state. */
    std::atomic<int> currentWidth { 1330 }, currentHeight { 347 };

    /** Name of the preset last loaded or saved; a state restore on a host's
        worker thread writes it while the message thread reads it.
    */
    LockedValue<juce::String> currentPresetName;

    /** Full path of the preset file last loaded or saved; empty after a host
        restore, which names a preset but no file. The editor prefers it to
        the first preset of the same name. Handed over like the preset name.
    */
    LockedValue<juce::String> currentPresetPath;

    /** Version numbers (major, minor, revision) of the last applied state or
        preset; informational, handed over like the preset name.
    */
    LockedValue<std::array<int, 3>> loadedVersion;

    /** Index of the preset last loaded from the preset menu; any thread. */
    std::atomic<float> loadedPresetIndex { 0.0f };

    /** A/B compare: which slot plays and the other slot's sound, stored in
        the host state; any thread but the audio thread.
    */
    SoundSlots soundSlots;

private:
    //==============================================================================
    void createParameters();
    EngineParameters readParameters() const noexcept;
    void updateEngineFromParameters() noexcept;
    void readPlayHead() noexcept;
    void reportLatency() noexcept;
    void applyRandomSeed() noexcept;
    void applyStartupPreset();

    SignalChain chain;

    // Grows the engine's buckets off the audio thread while it plays.
    juce::SharedResourcePointer<BucketGrower> bucketGrower;
    BucketGrower::Registration bucketGrowerRegistration { *bucketGrower, chain.getEngine() };
    std::array<QX_NewFloatParameter*, numParameters> parameterHandles {};

    std::atomic<int> tempo { 120 };

    // A seed asked for on another thread, applied by the audio thread; the
    // flag is published after the seed.
    std::atomic<juce::int64> requestedSeed { 0 };
    std::atomic<bool> seedRequested { false };
    int timeSignatureNumerator = 4, timeSignatureDenominator = 4;
    double lastTempo = 0.0;
    double lastSampleRate = 44100.0;

    // True from construction until the first prepareToPlay has finished;
    // prepareToPlay alone reads and writes it.
    bool awaitingFirstPrepare = true;

public:
    //==============================================================================
    /** The maker's news for this instance, fetched once in the background.
        Declared last so that it is destroyed first: its thread has stopped
        before the engine and the settings go away.
    */
    QX_NewsfeedProcessor newsfeed;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KavrelAudioProcessor)
};

} // namespace ostrel
