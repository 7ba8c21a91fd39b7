#pragma once

#include "engine/OnePoleSmoother.h"
#include "engine/QX_ModSource.h"

#include <array>

namespace ostrel
{

/** A wavetable LFO with nine table shapes and two random shapes (a value held
    per cycle and its 1 Hz smoothed version).

    Tables are built once per process, when the first oscillator is made
    (allocates), and shared read-only by all; prepare(), tick() and
    the overrides are audio thread only and never allocate.
*/
class QX_QuadratureOsc : public QX_ModSource
{
public:
    enum Shape : unsigned
    {
        sine = 0,
        cosine,
        triangle,
        rampUp,
        rampDown,
        square,
        squareSmooth,
        blipDown,
        blipUp,
        randomStep,
        randomSmooth
    };

    static constexpr int tableLength = 4096;
    static constexpr int numTableShapes = 9;

    QX_QuadratureOsc();

    /** Sets the rate, a frequency of 0.01 Hz and the random smoother's 1 Hz
        corner, and clears the random smoother; the phase is kept.
    */
    void prepare (double newSampleRate) noexcept;

    /** Sets the frequency in Hz and the matching table increment. */
    void setFrequency (float hz) noexcept;

    /** Restarts the cycle at table position 0. */
    void resetPhase() noexcept              { phase = 0.0; }

    /** One step with the given shape, linearly interpolated. */
    void tick (unsigned shapeToUse) noexcept;

    void process() override                 { tick ((unsigned) shape); }
    void processModulated (double rateFactor) override;
    float getOutput() override;

    /** The output of the last step, unrounded. */
    double getOutputValue() const noexcept  { return output; }

    float getFrequency() const noexcept     { return frequency; }
    /** The position in the table, 0 up to tableLength. */
    double getPhase() const noexcept        { return phase; }

    void setShape (int newShape) noexcept   { shape = newShape; }
    void setUnipolar (bool shouldBeUnipolar) noexcept  { unipolar = shouldBeUnipolar; }
    void setRandomSeed (juce::int64 seed) noexcept     { randomGenerator.setSeed (seed); }

    /** One table entry, for inspection. */
    double getTableValue (int shapeIndex, int index) const noexcept
    {
        return tables[(size_t) shapeIndex].getUnchecked (index);
    }

    const juce::StringArray& getShapeNames() const noexcept    { return shapeNames; }

private:
    static int wrapIndex (int index) noexcept;
    void advancePhase (double step) noexcept;

    int shape = sine;
    bool unipolar = false;
    using Tables = std::array<juce::Array<double>, numTableShapes>;
    static const Tables& getSharedTables();

    // Every oscillator reads the same tables, built once per process.
    const Tables& tables = getSharedTables();
    juce::Random randomGenerator;
    double sampleRate = 44100.0;
    // Double precision: at the slowest synced rates a float phase would
    // lose most of each step and drift, or stall outright.
    double increment = 0.0;
    double phase = 0.0;
    float frequency = 0.01f;
    double output = 0.0;
    double randomValue = 0.0;
    double secondRandomValue = 0.0;
    OnePoleSmoother randomSmoother;
    juce::StringArray shapeNames;
};

} // namespace ostrel
