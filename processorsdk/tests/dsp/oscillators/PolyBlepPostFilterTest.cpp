/*
 * Checks that the post filter copies its input while switched off and convolves it with nine fixed
 * taps while switched on. The Filter helper cuts a signal into consecutive blocks and runs them
 * through one instance, so history kept inside the filter carries from block to block and from
 * call to call. A measurement that needs a clean start builds a new instance.
 */
#include "processorsdk/tools/dsp/oscillators/PolyBlepPostFilter.h"

#include "testsupport/gtest/ParamTableCheck.h"
#include "testsupport/src/dsp/Analysis.h"
#include "testsupport/src/dsp/Signals.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace Talvesk::dsp
{
namespace
{
// Takes the signal by value because the context wants non-const input pointers. inBlock must be
// above zero, or start would never advance.
std::vector<float> Filter(PolyBlepPostFilter& ioFilter, std::vector<float> inSignal, size_t inBlock)
{
    std::vector<float> out(inSignal.size());
    for (size_t start = 0; start < inSignal.size(); start += inBlock)
    {
        float* inputs[1] = {inSignal.data() + start};
        float* outputs[1] = {out.data() + start};
        ModuleProcessContext context;
        context.inputs = inputs;
        context.numInputs = 1;
        context.outputs = outputs;
        context.numOutputs = 1;
        // The last block may be short: 10 samples in blocks of 4 run as 4, 4 and 2.
        context.numFrames = static_cast<uint32_t>(std::min(inBlock, inSignal.size() - start));
        RunModuleBlock(ioFilter, context);
    }
    return out;
}

TEST(OscPostFilterTest, OneSwitchStartingOff)
{
    PolyBlepPostFilter filter("PolyBlepPostFilter");
    ASSERT_EQ(filter.GetNumParams(), 1u);
    const Talvesk::Test::ExpectedParam expected[] = {
        {.index = 0, .name = "On", .min = 0.0f, .max = 1.0f, .plain = 0.0f}};
    auto get = [&](uint32_t i) -> const ModuleParam& { return filter.GetParam(i); };
    Talvesk::Test::ExpectParams(get, expected);
    Talvesk::Test::ExpectBuiltFromTable(get, kPolyBlepPostFilterParams);
}

TEST(OscPostFilterTest, OffCopiesItsInput)
{
    PolyBlepPostFilter filter("PolyBlepPostFilter");
    filter.Initialize(48000.0f, 64);
    const std::vector<float> noise = Talvesk::Test::WhiteNoise(256, 3);
    EXPECT_EQ(Filter(filter, noise, 64), noise);
}

TEST(OscPostFilterTest, OnIsASymmetricNineTapFilterDelayedByFourWithUnityDcGain)
{
    PolyBlepPostFilter filter("PolyBlepPostFilter");
    filter.Initialize(48000.0f, 64);
    filter.SetParamNormalized(PolyBlepPostFilter::eParamOn, 1.0f);
    // Impulses split across blocks of 4: the ring carries over block edges.
    const std::vector<float> impulse = Filter(filter, Talvesk::Test::Impulse(64, 0), 4);
    const float taps[9] = {0.014249048f, -0.059806786f, 0.25977209f,   -0.82539731f, 2.2223659f,
                           -0.82539731f, 0.25977209f,   -0.059806786f, 0.014249048f};
    for (size_t k = 0; k < 9; ++k)
        EXPECT_FLOAT_EQ(impulse[k], taps[k]) << "tap " << k;
    // The response must end exactly at zero after the ninth tap, which rules out feedback.
    for (size_t k = 9; k < 64; ++k)
        EXPECT_EQ(impulse[k], 0.0f);
    EXPECT_NEAR(std::accumulate(impulse.begin(), impulse.end(), 0.0), 1.0, 1e-6);

    // It lifts the top of the spectrum: a tone near Nyquist comes out louder than it went in.
    PolyBlepPostFilter lift("PolyBlepPostFilter");
    lift.Initialize(48000.0f, 64);
    lift.SetParamNormalized(PolyBlepPostFilter::eParamOn, 1.0f);
    const std::vector<float> high = Filter(lift, Talvesk::Test::Sine(18000.0, 48000.0, 4096), 64);
    // At 18 kHz the taps add up to a gain of about 3.28, so a factor of 2 leaves room. Skipping 64
    // samples drops the start-up, where the history is still filling.
    EXPECT_GT(Talvesk::Test::Rms(std::span<const float>(high).subspan(64)),
              2.0 * Talvesk::Test::Rms(Talvesk::Test::Sine(18000.0, 48000.0, 4096)));
}

TEST(OscPostFilterTest, SwitchingOnStartsFromAnEmptyHistory)
{
    PolyBlepPostFilter filter("PolyBlepPostFilter");
    filter.Initialize(48000.0f, 16);
    filter.SetParamNormalized(PolyBlepPostFilter::eParamOn, 1.0f);
    Filter(filter, Talvesk::Test::Dc(16, 1.0f), 16);
    filter.SetParamNormalized(PolyBlepPostFilter::eParamOn, 0.0f);
    Filter(filter, Talvesk::Test::Dc(16, 1.0f), 16);
    filter.SetParamNormalized(PolyBlepPostFilter::eParamOn, 1.0f);
    const std::vector<float> out = Filter(filter, Talvesk::Test::Impulse(16, 0), 16);
    // With eight old ones still in the history, the first output would be the sum of all taps,
    // 1.0, instead of the first tap alone.
    EXPECT_FLOAT_EQ(out[0], 0.014249048f); // nothing left of the DC before
    EXPECT_FLOAT_EQ(out[4], 2.2223659f);
}
} // namespace
} // namespace Talvesk::dsp
