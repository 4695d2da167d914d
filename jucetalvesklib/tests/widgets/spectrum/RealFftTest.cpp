// The displays' real FFT: unscaled forward bins against a plain DFT, and the sizes it refuses.
#include "jucetalvesklib/src/widgets/spectrum/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Reference result by direct summation in double precision, so its own rounding is negligible
// beside the float FFT. Bins 0 to n/2 are enough, because for real input the rest are their
// complex conjugates.
std::vector<std::complex<double>> NaiveDft(const std::vector<float>& inSamples)
{
    const size_t n = inSamples.size();
    std::vector<std::complex<double>> bins(n / 2 + 1);
    for (size_t b = 0; b <= n / 2; ++b)
        for (size_t i = 0; i < n; ++i)
            bins[b] += double(inSamples[i]) *
                       std::polar(1.0, -2.0 * M_PI * double(b) * double(i) / double(n));
    return bins;
}

TEST(RealFftTest, MatchesAPlainDftOnRandomInputUnscaled)
{
    // The fixed seed gives the same samples on each run with the same library.
    std::mt19937 random(42);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    for (const size_t n : {2u, 4u, 8u, 64u, 1024u})
    {
        std::vector<float> samples(n);
        for (float& s : samples)
            s = uniform(random);
        const auto fft = CreateRealFft(n);
        ASSERT_NE(fft, nullptr) << n;
        EXPECT_EQ(fft->GetSize(), n);
        // n / 2 + 1 bins of two floats each make n + 2. The fill of 123 exposes a slot left
        // unwritten, such as the imaginary part of bin 0, which must be 0.
        std::vector<float> bins(n + 2, 123.0f);
        fft->Forward(samples.data(), bins.data());
        const auto expected = NaiveDft(samples);
        // Unscaled: a bin of random input grows like sqrt(n).
        const double tolerance = 1e-4 * std::sqrt(double(n)) * 4.0;
        for (size_t b = 0; b <= n / 2; ++b)
        {
            EXPECT_NEAR(bins[2 * b], expected[b].real(), tolerance) << n << " bin " << b;
            EXPECT_NEAR(bins[2 * b + 1], expected[b].imag(), tolerance) << n << " bin " << b;
        }
    }
}

TEST(RealFftTest, AConstantLandsInBinZeroAsTheSumOfTheSamples)
{
    FftBuffers buffers;
    EXPECT_FALSE(buffers.IsSized());
    buffers.SetSize(16);
    ASSERT_TRUE(buffers.IsSized());
    const std::vector<float> ones(16, 1.0f);
    // Size 16 gives nine bins, so 18 floats, with real and imaginary parts alternating.
    std::vector<float> bins(18, 0.0f);
    ASSERT_TRUE(buffers.Forward(ones.data(), bins.data()));
    EXPECT_FLOAT_EQ(bins[0], 16.0f);
    for (size_t i = 1; i < bins.size(); ++i)
        EXPECT_NEAR(bins[i], 0.0f, 1e-5f) << i;
}

TEST(RealFftTest, RefusesSizesThatAreNoPowerOfTwoOfAtLeastTwo)
{
    for (const size_t n : {0u, 1u, 3u, 6u, 1000u})
    {
        EXPECT_EQ(CreateRealFft(n), nullptr) << n;
        FftBuffers buffers;
        buffers.SetSize(n);
        EXPECT_FALSE(buffers.IsSized()) << n;
        // These small arrays suffice even for 1000 because a refused size makes Forward return
        // before it touches them. The initialiser sets just the first output to 7, which is the
        // one checked.
        float in[4] = {};
        float out[6] = {7.0f};
        EXPECT_FALSE(buffers.Forward(in, out));
        EXPECT_EQ(out[0], 7.0f) << "nothing written while unsized";
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Widgets
