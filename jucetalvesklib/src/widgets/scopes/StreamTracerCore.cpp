#include "jucetalvesklib/src/widgets/scopes/StreamTracerCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "basictools/log/CLog.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
StreamTracerCore::StreamTracerCore(size_t inStreamCount, float inSecondsShown)
    : mStreams(std::max<size_t>(inStreamCount, 1)), mSecondsShown(inSecondsShown)
{
}

void StreamTracerCore::Bind(size_t inIndex, std::shared_ptr<IFeedbackStreamReader> inSource)
{
    if (inIndex >= mStreams.size())
        return;
    mStreams[inIndex].mSource = std::move(inSource);
    if (mStreams[inIndex].mSource != nullptr)
    {
        const float rate = mStreams[inIndex].mSource->GetSampleRate();
        if (rate != mRate)
            SetStreamRate(rate);
    }
}

void StreamTracerCore::SetStreamRate(float inRate)
{
    if (!(inRate > 0.f))
        return;
    mRate = inRate;
    const double size = std::floor(static_cast<double>(inRate) * static_cast<double>(mSecondsShown));
    // A history beyond what any screen shows is a description error, not an allocation to make.
    const auto capacity = static_cast<size_t>(std::clamp(size, 0.0, 1e8));
    for (Stream& stream : mStreams)
        stream.mHistory.assign(capacity, stream.mDefault);
}

uint64_t StreamTracerCore::SamplesPerColumn(int inWidth) const
{
    if (inWidth <= 0)
        return 1;
    const double total = std::floor(static_cast<double>(mSecondsShown) * static_cast<double>(mRate));
    const auto perColumn = static_cast<uint64_t>(std::max(total, 0.0)) / static_cast<uint64_t>(inWidth);
    // A history narrower than the width still scrolls one column per sample.
    return std::max<uint64_t>(perColumn, 1);
}

uint32_t StreamTracerCore::UpdateFromStreams(int inWidth)
{
    if (mDiscardPending)
    {
        for (Stream& stream : mStreams)
            if (stream.mSource != nullptr)
                stream.mSource->Skip(stream.mSource->GetAvailable());
        mDiscardPending = false;
    }
    uint32_t available = std::numeric_limits<uint32_t>::max();
    for (const Stream& stream : mStreams)
        available = std::min(available, stream.mSource != nullptr ? stream.mSource->GetAvailable() : 0u);
    const uint64_t perColumn = SamplesPerColumn(inWidth);
    available = static_cast<uint32_t>(available - available % perColumn);
    if (available == 0)
        return 0;
    mBuffer.resize(available);
    for (Stream& stream : mStreams)
    {
        const uint32_t got = stream.mSource->Read(mBuffer.data(), available);
        const size_t capacity = stream.mHistory.size();
        for (uint32_t i = 0; i < got && capacity > 0; ++i)
        {
            stream.mHistory.pop_front();
            stream.mHistory.push_back(stream.mInvert ? 1.f - mBuffer[i] : mBuffer[i]);
        }
    }
    mScrollCount = std::min<uint64_t>(static_cast<uint64_t>(std::max(inWidth, 0)), mScrollCount + available / perColumn);
    return available;
}

void StreamTracerCore::OnShown(int inWidth)
{
    mScrollCount = static_cast<uint64_t>(std::max(inWidth, 0));
    SetStreamRate(mRate);
    mDiscardPending = true;
}

void StreamTracerCore::ClearDisplayBuffers(int inWidth)
{
    for (Stream& stream : mStreams)
        std::fill(stream.mHistory.begin(), stream.mHistory.end(), stream.mDefault);
    mScrollCount = static_cast<uint64_t>(std::max(inWidth, 0));
}

bool StreamTracerCore::ShowStream(int inIndex, bool inVisible)
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mStreams.size())
    {
        TLOG("gui", eLogError, "ShowStream: no stream " << inIndex << " among " << mStreams.size());
        return false;
    }
    mStreams[static_cast<size_t>(inIndex)].mVisible = inVisible;
    return true;
}

float StreamTracerCore::ValueToY(float inValue, bool inBipolar, float inHeight, float inPaddingFraction)
{
    const float padding = inHeight * inPaddingFraction;
    const float usable = inHeight - 2.f * padding;
    if (inBipolar)
        return inHeight / 2.f + usable / 2.f * std::clamp(inValue, -1.f, 1.f);
    return padding + usable * std::clamp(inValue, 0.f, 1.f);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
