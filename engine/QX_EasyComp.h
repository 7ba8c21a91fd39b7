#pragma once

namespace ostrel
{

/** A general-purpose soft-knee compressor with a side-chain input; the engine
    uses two of them to duck the wet signal under the direct signal.

    Only the feed-forward downward curve with fixed attack, release and makeup
    is provided, which is all the product uses. Plain value type; audio thread
    only, never allocates.
*/
class QX_EasyComp
{
public:
    /** Sets the coefficients for the rate (attack and release from the current
        times) and clears the gain reduction.
    */
    void prepare (double rate) noexcept;

    void setThreshold (float dB) noexcept               { threshold = dB; }
    void setRatio (float newRatio) noexcept             { ratio = newRatio; }
    void setKnee (float dB) noexcept                    { knee = dB; halfKnee = dB * 0.5f; }
    void setMakeup (float dB) noexcept                  { makeup = dB; }
    void setAttack (float ms) noexcept;
    void setRelease (float ms) noexcept;

    /** Compresses x by the level of the side chain s and returns the result. */
    float processSidechained (float s, float x) noexcept;

    /** The gain reduction applied to the last sample, in dB. */
    float getGainReduction() const noexcept             { return lastGainReduction; }

private:
    float threshold = 0.0f;
    float ratio = 1.0f;
    float knee = 0.001f;
    float halfKnee = 0.0005f;
    float makeup = 1.0f;
    float gainReductionLimit = 30.0f;
    float attack = 80.0f;
    float release = 1000.0f;
    float lastGainReduction = 0.0f;

    double smootherRate = 44100.0;
    float smootherAttack = 0.0f;
    float smootherRelease = 0.0f;
    float smootherState = 0.0f;
};

} // namespace ostrel
