#pragma once
// The one real FFT of the displays. Forward only and unscaled:
//     X[b] = sum over n < N of x[n] * exp(-2 pi i b n / N), for b = 0 .. N/2,
// written as N + 2 floats, real and imaginary parts interleaved, bin 0 first (its imaginary
// part, like that of bin N/2, is 0). Sizes are powers of two from 2 up.
#include <cstddef>
#include <memory>

namespace Talvesk::JuceTalveskLib::Widgets
{
class IRealFft
{
public:
    virtual ~IRealFft() = default;
    virtual size_t GetSize() const = 0;
    // inSamples: N floats; outBins: N + 2 floats. Not while another thread uses this object.
    virtual void Forward(const float* inSamples, float* outBins) = 0;
};

bool IsPowerOfTwo(size_t inValue);
// The toolkit's FFT behind IRealFft; null for a size that is not a power of two of at least 2.
std::unique_ptr<IRealFft> CreateRealFft(size_t inSize);

// The spectrum's transform and its work memory, resized only when the length changes.
class FftBuffers
{
public:
    // 0 (or a size that is not a power of two of at least 2) leaves it unsized.
    void SetSize(size_t inSize);
    size_t GetSize() const { return mSize; }
    bool IsSized() const { return mFft != nullptr; }
    // outBins: GetSize() + 2 floats. False (and nothing written) while unsized.
    bool Forward(const float* inSamples, float* outBins);

private:
    size_t mSize = 0;
    std::unique_ptr<IRealFft> mFft;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
