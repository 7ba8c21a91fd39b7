/*
 * A table-driven LFO. Nine wave tables are computed once into a function-local static and shared
 * by every oscillator. Each step reads the table at the current phase, then advances the phase by
 * an increment derived from the frequency and the rate. Each wrap of the phase draws new random
 * values, which the two random shapes hold or glide towards. tick and process interpolate
 * linearly; processModulated interpolates cubically and scales the step.
 */
#include "engine/QX_QuadratureOsc.h"

#include <cmath>

namespace ostrel
{

const QX_QuadratureOsc::Tables& QX_QuadratureOsc::getSharedTables()
{
    static const Tables shared = []
    {
        Tables tables;
        constexpr auto len = tableLength;
        constexpr auto half = len / 2;
        constexpr auto quarter = len / 4;
        const auto pi = juce::MathConstants<double>::pi;

        for (auto& table : tables)
            table.resize (len);

        auto rampUpEntry = [] (int i)
        {
            // A bipolar ramp starting at 0: it climbs to 2047/2048, jumps to −1 + 1/2048 at the
            // half, and climbs back to 0 at the last entry.
            return i < half ? (double) i / half
                            : (double) (i - (half - 1)) / half - 1.0;
        };

        auto squareSmoothState = 0.0;

        for (int i = 0; i < len; ++i)
        {
            const auto x = (double) i / len;
            const auto squareEntry = i < half ? 1.0 : -1.0;

            double triangleEntry;

            // The triangle rises from 0 to 1 over the first quarter, falls to −1 by three
            // quarters, then climbs back towards 0.
            if (i < quarter)
                triangleEntry = (double) i / quarter;
            else if (i < half + quarter)
                triangleEntry = 1.0 - 2.0 * (i - quarter) / half;
            else
                triangleEntry = (double) (i - half - quarter) / quarter - 1.0;

            // Each entry moves 0.5% of the way towards the square, a time constant of about 200
            // entries, starting from 0.
            squareSmoothState += (squareEntry - squareSmoothState) * 0.005;

            tables[sine].setUnchecked (i, std::sin (2.0 * pi * x));
            tables[cosine].setUnchecked (i, std::cos (2.0 * pi * x));
            tables[triangle].setUnchecked (i, triangleEntry);
            tables[rampUp].setUnchecked (i, rampUpEntry (i));
            tables[rampDown].setUnchecked (i, -rampUpEntry (i));
            tables[square].setUnchecked (i, squareEntry);
            tables[squareSmooth].setUnchecked (i, squareSmoothState);
            // The formula would divide by zero at entry 0, which is set to 0 instead. Elsewhere
            // the shape falls from near 1, through about 0.27 at the middle, to near −1.
            tables[blipDown].setUnchecked (i, i == 0 ? 0.0 : 2.0 * std::sin (pi * x) / (pi * x) - 1.0);
        }

        for (int i = 0; i < len; ++i)
            tables[blipUp].setUnchecked (i, tables[blipDown].getUnchecked (len - 1 - i));

        return tables;
    }();

    return shared;
}

QX_QuadratureOsc::QX_QuadratureOsc()
{
    shapeNames = juce::StringArray::fromTokens ("Sin|Cos|Tri|Ramp Up|Ramp Down|Square|Square Smooth|Blip Down|Blip Up|Rand|Rand Smooth", "|", {});
}

void QX_QuadratureOsc::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    setFrequency (0.01f);
    randomSmoother.setTime (sampleRate, 1.0);
}

void QX_QuadratureOsc::setFrequency (float hz) noexcept
{
    frequency = hz;
    // At 1 Hz and 48 kHz the step is 4096 / 48000, about 0.085 entries per sample.
    increment = (double) tableLength * (double) frequency / sampleRate;
}

int QX_QuadratureOsc::wrapIndex (int index) noexcept
{
    while (index >= tableLength)
        index -= tableLength;

    while (index < 0)
        index += tableLength;

    return index;
}

void QX_QuadratureOsc::advancePhase (double step) noexcept
{
    phase += step;

    if (phase >= (double) tableLength)
    {
        phase -= (double) tableLength;

        // A new random value per cycle, for the two random shapes.
        const auto r1 = randomGenerator.nextFloat();
        const auto r2 = randomGenerator.nextFloat();
        randomValue = 2.0 * r1 - 1.0;
        secondRandomValue = r2;
        randomSmoother.setTarget ((float) randomValue);
    }
}

void QX_QuadratureOsc::tick (unsigned shapeToUse) noexcept
{
    if (shapeToUse < (unsigned) numTableShapes)
    {
        const auto* table = tables[shapeToUse].begin();
        const auto i = (int) phase;
        const auto f = phase - (double) i;
        // The output reflects the phase before this step's advance. Shape values past randomSmooth
        // leave the output unchanged.
        output = (double) (float) (f * table[wrapIndex (i + 1)] + (1.0 - f) * table[wrapIndex (i)]);
    }
    else if (shapeToUse == randomStep)
    {
        output = randomValue;
    }
    else if (shapeToUse == randomSmooth)
    {
        output = randomSmoother.next();
    }

    advancePhase (increment);
}

void QX_QuadratureOsc::processModulated (double rateFactor)
{
    const auto shapeToUse = (unsigned) shape;

    if (shapeToUse < (unsigned) numTableShapes)
    {
        const auto* table = tables[shapeToUse].begin();
        const auto i = (int) phase;
        const auto f = phase - (double) i;
        const auto yMinus1 = table[wrapIndex (i - 1)];
        const auto y0 = table[wrapIndex (i)];
        const auto y1 = table[wrapIndex (i + 1)];
        const auto y2 = table[wrapIndex (i + 2)];

        // Catmull-Rom: smooth between table points when the rate is swept.
        const auto c1 = 0.5 * (y1 - yMinus1);
        const auto c3 = 1.5 * (y0 - y1) + 0.5 * (y2 - yMinus1);
        const auto c2 = yMinus1 - y0 + c1 - c3;
        // Unlike tick, the cubic result is kept in double and not rounded through float.
        output = ((c3 * f + c2) * f + c1) * f + y0;
    }
    else if (shapeToUse == randomStep)
    {
        output = randomValue;
    }
    else if (shapeToUse == randomSmooth)
    {
        output = randomSmoother.next();
    }

    advancePhase (rateFactor * increment);
}

float QX_QuadratureOsc::getOutput()
{
    // Unipolar maps −1..1 onto 0..1.
    return unipolar ? (float) ((output + 1.0) * 0.5) : (float) output;
}

} // namespace ostrel
