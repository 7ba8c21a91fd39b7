#include "processor/KavrelAudioProcessor.h"

#include "editor/KavrelAudioProcessorEditor.h"

#include "engine/ParameterMappings.h"
#include "parameters/ParameterTable.h"
#include "presets/FactoryLibrary.h"
#include "presets/PresetFiles.h"
#include "state/PluginStateFormat.h"

namespace ostrel
{

KavrelAudioProcessor::KavrelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      settings (std::make_unique<QX_PluginSettings>()),
      creationTime (juce::Time::getMillisecondCounter())
{
    createParameters();

    for (auto& lock : parameterLocks)
        lock.store (false);

    for (auto* parameter : parameterHandles)
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    settings->readOrCreate();

    // A machine that has never had the library gets it before the start-up
    // preset is looked for, so a new install opens on the factory "00 - INIT".
    FactoryLibrary::installIfMissing (settings->getPresetsFolder());
    applyStartupPreset();
    loadedPresetIndex.store (0.0f);

    newsfeed.start (NewsfeedConfig::fromSettings (settings->newsfeedOverrides, settings->newsfeedDisabled),
                    settings->getFileInSettingsFolder (QX_NewsfeedProcessor::storeFileName));
}

void KavrelAudioProcessor::applyStartupPreset()
{
    const auto startup = PresetFiles::findStartupPreset (settings->getPresetsFolder());

    if (startup.existsAsFile())
    {
        settings->initPresetPath = startup.getFullPathName();
        PresetFiles::load (*this, startup);
    }
}

KavrelAudioProcessor::~KavrelAudioProcessor() = default;

void KavrelAudioProcessor::createParameters()
{
    for (int i = 0; i < numParameters; ++i)
    {
        const auto index = (ParameterIndex) i;
        const auto& row = ParameterTable::at (index);
        auto parameter = std::make_unique<QX_NewFloatParameter> (*this, index, row.id, row.name,
                                                                 juce::NormalisableRange<float> (row.start, row.end),
                                                                 row.label, row.defaultValue);
        parameter->isRandomisable.store (row.randomisable);
        parameterHandles[(size_t) i] = parameter.get();
        addParameter (parameter.release());
    }
}

//==============================================================================
const juce::String KavrelAudioProcessor::getName() const
{
    return "Kavrel TMX40";
}

void KavrelAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The buckets are sized for the settings as they are now (a restored
    // project's long echo plays at once); the chain maps them again below
    // once prepared.
    applyRandomSeed();
    chain.updateFromParameters (readParameters());
    chain.reserve (sampleRate, maximumExpectedSamplesPerBlock);

    // The parameter values are left exactly as they are (defaults, the
    // start-up preset, a project the host restored or values it set), and the
    // host is not told them again: a prepare often runs off the message
    // thread, where the framework holds such news back and delivers it with a
    // later block, by then older than what the host has restored or set since.
    // The chain maps every parameter after preparing, because the change flag
    // is raised from construction on and by every write since.
    if (awaitingFirstPrepare || sampleRate != lastSampleRate)
    {
        chain.prepareEngine();
        parametersChanged.store (true, std::memory_order_release);
        updateEngineFromParameters();
        reset();
        awaitingFirstPrepare = false;
    }

    lastSampleRate = sampleRate;
    reportLatency();
}

void KavrelAudioProcessor::releaseResources()
{
}

EngineParameters KavrelAudioProcessor::readParameters() const noexcept
{
    EngineParameters parameters;

    for (int i = 0; i < numParameters; ++i)
    {
        const auto* parameter = parameterHandles[(size_t) i];
        const auto value = parameter->getValue();
        parameters.normalised[(size_t) i] = value;
        parameters.real[(size_t) i] = parameter->toReal (value);
    }

    parameters.tempo = getTempo();
    parameters.timeSignatureNumerator = timeSignatureNumerator;
    parameters.timeSignatureDenominator = timeSignatureDenominator;
    return parameters;
}

void KavrelAudioProcessor::updateEngineFromParameters() noexcept
{
    // HQ is polled every block: a switch that only half-moved (a fuzzing host)
    // counts as on above the middle, so it cannot restart the engine per block.
    chain.setHighQuality (getParameterHandle (HQ).getValue() > 0.5f);

    if (parametersChanged.exchange (false, std::memory_order_acq_rel))
        chain.updateFromParameters (readParameters());
}

void KavrelAudioProcessor::readPlayHead() noexcept
{
    double bpm = 120.0;
    int numerator = 4, denominator = 4;

    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto position = hostPlayHead->getPosition())
        {
            bpm = position->getBpm().orFallback (120.0);

            if (const auto signature = position->getTimeSignature())
            {
                numerator = signature->numerator;
                denominator = signature->denominator;
            }
        }
    }

    // Below 1 bpm the sync formulas would divide by zero, so such a tempo (and
    // any nonsense a host may send) keeps the previous one.
    if (std::isfinite (bpm) && bpm >= 1.0 && bpm < 100000.0)
    {
        const auto wholeBpm = (int) bpm;
        tempo.store (wholeBpm, std::memory_order_relaxed);

        if ((double) wholeBpm != lastTempo)
        {
            lastTempo = (double) wholeBpm;
            parametersChanged.store (true, std::memory_order_release);
        }
    }

    // The synced modulation rate follows the time signature, so a new one
    // is a change like a new tempo.
    if (numerator > 0 && denominator > 0
        && (numerator != timeSignatureNumerator || denominator != timeSignatureDenominator))
    {
        timeSignatureNumerator = numerator;
        timeSignatureDenominator = denominator;
        parametersChanged.store (true, std::memory_order_release);
    }
}

void KavrelAudioProcessor::reportLatency() noexcept
{
    const auto latency = chain.getLatencySamples();

    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

void KavrelAudioProcessor::setRandomSeed (juce::int64 seed) noexcept
{
    requestedSeed.store (seed, std::memory_order_relaxed);
    seedRequested.store (true, std::memory_order_release);
}

void KavrelAudioProcessor::applyRandomSeed() noexcept
{
    if (seedRequested.exchange (false, std::memory_order_acquire))
        chain.getEngine().setRandomSeed (requestedSeed.load (std::memory_order_relaxed));
}

void KavrelAudioProcessor::restoreTempo (int savedTempo) noexcept
{
    if (savedTempo < 1 || savedTempo > 999)
        return;

    tempo.store (savedTempo, std::memory_order_relaxed);
    parametersChanged.store (true, std::memory_order_release);
}

void KavrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // An export or a render gets every echo exactly as the settings ask,
    // from its first sample: nothing may wait for the growing thread.
    chain.getEngine().setNonRealtime (isNonRealtime());
    applyRandomSeed();
    readPlayHead();
    updateEngineFromParameters();
    reportLatency();
    chain.process (buffer, getTotalNumInputChannels());
}

void KavrelAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    chain.processBypassed (buffer, getTotalNumInputChannels());
}

void KavrelAudioProcessor::reset()
{
    chain.reset();
}

//==============================================================================
double KavrelAudioProcessor::getTailLengthSeconds() const
{
    // Without the echo only the oversampler's latency trails the input.
    if (getParameterHandle (POWER).getValue() <= 0.5f || getParameterHandle (MIX).getValue() <= 0.0f)
        return (double) getLatencySamples() / juce::jmax (1.0, getSampleRate());

    // The echo time the delay setting gives, not the gliding readout, so the
    // answer does not depend on when the host asks.
    return ParameterMappings::tailSeconds (getEchoTimeMs (getParameterHandle (DELTIME).getValue()),
                                           getParameterHandle (FBK).getValue(), getParameterHandle (FGC).getValue(),
                                           getParameterHandle (FXMODE).getValue() > 0.5f, getTimeSwitchPosition());
}

int KavrelAudioProcessor::getTimeSwitchPosition() const noexcept
{
    const auto& timeSwitch = getParameterHandle (TIMESW);
    return juce::jlimit (0, 3, (int) std::nearbyint (timeSwitch.toReal (timeSwitch.getValue())));
}

float KavrelAudioProcessor::getEchoTimeMs (float delayTime) const noexcept
{
    ParameterMappings::EchoSettings echo;
    echo.sync = getParameterHandle (SYNC).getValue() > 0.5f;
    echo.reverbMode = getParameterHandle (FXMODE).getValue() > 0.5f;
    echo.timeSwitchPosition = getTimeSwitchPosition();

    const auto& clockTrimmer = getParameterHandle (DEXT);
    echo.clockTrimmer = clockTrimmer.toReal (clockTrimmer.getValue());
    echo.tempo = getTempo();

    const auto& engine = chain.getEngine();
    echo.stages = engine.getChipStages();
    echo.maximumChipDelayMs = engine.getMaximumChipDelayMs();

    return ParameterMappings::nominalEchoTimeMs (delayTime, echo);
}
bool KavrelAudioProcessor::acceptsMidi() const               { return false; }
bool KavrelAudioProcessor::producesMidi() const              { return false; }
bool KavrelAudioProcessor::isMidiEffect() const              { return false; }

juce::AudioProcessorEditor* KavrelAudioProcessor::createEditor()
{
    return new KavrelAudioProcessorEditor (*this);
}

bool KavrelAudioProcessor::hasEditor() const                 { return true; }

//==============================================================================
void KavrelAudioProcessor::notifyHostOfUserEdit()
{
    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

// The one program is no preset; an LV2 bundle would list it as a preset
// called "Default" that changes nothing, so the LV2 is built without it.
int KavrelAudioProcessor::getNumPrograms()                   { return wrapperType == wrapperType_LV2 ? 0 : 1; }
int KavrelAudioProcessor::getCurrentProgram()                { return 0; }
void KavrelAudioProcessor::setCurrentProgram (int)           {}

// Hosts and validators expect every program to carry a name.
const juce::String KavrelAudioProcessor::getProgramName (int) { return "Default"; }

void KavrelAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void KavrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement root (PluginStateFormat::rootElementName);
    PluginStateFormat::write (*this, root, PluginStateFormat::Use::hostProject);
    copyXmlToBinary (root, destData);
}

void KavrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (const auto xml = PluginStateFormat::unwrap (data, sizeInBytes))
        PluginStateFormat::read (*this, *xml, PluginStateFormat::Use::hostProject);
}

bool KavrelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto channelsOf = [] (const juce::Array<juce::AudioChannelSet>& buses, int bus)
    {
        return bus < buses.size() ? buses.getReference (bus).size() : -1;
    };

    const auto mainIn = channelsOf (layouts.inputBuses, 0);

    return channelsOf (layouts.outputBuses, 0) == 2
        && (mainIn == 1 || mainIn == 2)
        && channelsOf (layouts.inputBuses, 1) <= 0
        && channelsOf (layouts.outputBuses, 1) <= 0;
}

} // namespace ostrel

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ostrel::KavrelAudioProcessor();
}
