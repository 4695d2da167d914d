/*
 * Puts juce::dsp::FFT behind IRealFft: CreateRealFft checks the size and finds the order, and
 * FftBuffers holds the result and refuses to transform while it has none.
 */
#include "jucetalvesklib/src/widgets/spectrum/RealFft.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <vector>

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
class ToolkitRealFft final : public IRealFft
{
public:
    ToolkitRealFft(int inOrder, size_t inSize) : mFft(inOrder), mSize(inSize), mWork(2 * inSize) {}
    size_t GetSize() const override { return mSize; }
    void Forward(const float* inSamples, float* outBins) override
    {
        // The toolkit transforms in place in 2N floats; its forward result is unscaled.
        std::copy_n(inSamples, mSize, mWork.begin());
        // mWork still holds the previous result, so the upper half is cleared too.
        std::fill(mWork.begin() + static_cast<std::ptrdiff_t>(mSize), mWork.end(), 0.0f);
        mFft.performRealOnlyForwardTransform(mWork.data(), true);
        // N + 2 floats fit in the 2N of mWork from N = 2 up, where both are 4.
        std::copy_n(mWork.begin(), mSize + 2, outBins);
    }

private:
    juce::dsp::FFT mFft;
    size_t mSize;
    std::vector<float> mWork;
};
} // namespace

bool IsPowerOfTwo(size_t inValue)
{
    // Clearing the lowest set bit leaves 0 for a single bit: 8 & 7 is 0, 12 & 11 is 8.
    return inValue != 0 && (inValue & (inValue - 1)) == 0;
}

std::unique_ptr<IRealFft> CreateRealFft(size_t inSize)
{
    if (inSize < 2 || !IsPowerOfTwo(inSize))
        return nullptr;
    int order = 0;
    // Ends on an exact match: 1024 gives order 10.
    while ((size_t(1) << order) < inSize)
        ++order;
    return std::make_unique<ToolkitRealFft>(order, inSize);
}

void FftBuffers::SetSize(size_t inSize)
{
    if (inSize == mSize)
        return;
    mSize = inSize;
    mFft = CreateRealFft(inSize);
}

bool FftBuffers::Forward(const float* inSamples, float* outBins)
{
    if (!mFft)
        return false;
    mFft->Forward(inSamples, outBins);
    return true;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
