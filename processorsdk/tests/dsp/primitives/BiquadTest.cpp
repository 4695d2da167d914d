#include "processorsdk/tools/dsp/primitives/Biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Talvesk::dsp
{
namespace
{
// Second-order low-pass by the bilinear transform (cookbook form), normalised by a0.
BiquadCoefficients LowPass(double inHz, double inQ, double inRate)
{
    const double w = 2.0 * std::numbers::pi * inHz / inRate;
    const double alpha = std::sin(w) / (2.0 * inQ);
    const double a0 = 1.0 + alpha;
    const double c = std::cos(w);
    BiquadCoefficients k;
    k.b0 = static_cast<float>((1.0 - c) / 2.0 / a0);
    k.b1 = static_cast<float>((1.0 - c) / a0);
    k.b2 = k.b0;
    k.a1 = static_cast<float>(-2.0 * c / a0);
    k.a2 = static_cast<float>((1.0 - alpha) / a0);
    return k;
}

// Both state forms run the same section; the flushed form rings out to exact zeros.
TEST(Biquad, BothFormsGiveTheSameResponseAndTheFlushedFormRingsOutToZero)
{
    struct Case
    {
        double hz;
        double q;
    };
    for (const Case c : {Case{1000.0, 0.7071}, Case{5000.0, 2.0}, Case{15000.0, 0.5}})
    {
        const BiquadCoefficients k = LowPass(c.hz, c.q, 48000.0);
        BiquadState direct;
        BiquadTransposedState transposed;
        BiquadState flushed;
        double dc = 0.0;
        for (int i = 0; i < 48000; ++i)
        {
            const float x = i < 4800 ? 1.0f : 0.0f; // a step, held, then released
            const float y = direct.Tick(k, x);
            EXPECT_NEAR(transposed.Tick(k, x), y, 1e-5f) << c.hz << " Hz, sample " << i;
            const float z = flushed.TickFlushed(k, x, 1e-15f);
            if (i == 4799)
                dc = y;
            if (i == 47999)
            {
                EXPECT_EQ(z, 0.0f) << c.hz;
                EXPECT_EQ(flushed.y1, 0.0f) << c.hz;
            }
        }
        // Unity gain at DC once the step has settled.
        EXPECT_NEAR(dc, 1.0, 1e-4) << c.hz;
    }
}
} // namespace
} // namespace Talvesk::dsp
