/*
 * Converts the wrapper's figures and options into the performance library's structures and passes
 * them to mRecorder, the one recorder behind each method here. Mixer statistics and render frames
 * go in as filled structures, named measures go in as they come, and the same recorder later
 * writes the report or answers a query by name.
 */
#include "wrapperlib/src/VST3/ControllerPerformance.h"

namespace Talvesk::WrapperLib
{
ControllerPerformance::ControllerPerformance(std::string inProductName)
    : mRecorder(std::move(inProductName))
{
}

void ControllerPerformance::SetMeasure(const std::string& inName, const std::string& inUnit,
                                       float inValue)
{
    mRecorder.AddNamedDataPoint(inName, inUnit, inValue);
}

bool ControllerPerformance::PushMixerStatistics(const MixerStatistics& inStatistics)
{
    JuceTalveskLib::Performance::AudioProcessingStats stats;
    stats.mTotalMs = inStatistics.mProcessTimeMs;
    for (size_t i = 0; i < 4; ++i)
        stats.mSlotTimes[i] = inStatistics.mRecordCosts[i];
    stats.mNumSamples = inStatistics.mBlockLength;
    stats.mSecondCount = static_cast<int16_t>(inStatistics.mInputBuses);
    stats.mSampleRate = inStatistics.mSampleRate;
    return mRecorder.PushAudioProcessingStats(stats);
}

bool ControllerPerformance::PushRenderFrame(double inLockMs, double inRenderMs)
{
    // An idle recorder ends the call before a structure is filled. PushMixerStatistics makes no
    // such test of its own.
    if (!mRecorder.IsActive())
        return false;
    JuceTalveskLib::Performance::RenderFrameStats stats;
    // A wait of 2 ms and a drawing of 6 ms give 8, 2 and 6 in fields 1, 2 and 4.
    stats.mFields[1] = static_cast<float>(inLockMs + inRenderMs);
    stats.mFields[2] = static_cast<float>(inLockMs);
    stats.mFields[4] = static_cast<float>(inRenderMs);
    return mRecorder.PushRenderFrameStats(stats);
}

bool ControllerPerformance::Dump(const std::string& inPath, const DumpOptions& inOptions)
{
    JuceTalveskLib::Performance::ReportOptions options;
    options.mAudioDataPoints = inOptions.mAudioProcessing;
    options.mRenderDataPoints = inOptions.mRender;
    options.mNamedDataPoints = inOptions.mNamed;
    options.mLiveWindowsOnly = inOptions.mFourth;
    options.mClearAfterWrite = inOptions.mFifth;
    return mRecorder.WriteReport(inPath, options);
}

bool ControllerPerformance::GetNamedDataPointValue(const std::string& inName, double& outValue)
{
    std::string unit;
    float value = 0.0f;
    if (mRecorder.GetNamedDataPoint(inName, unit, value) == 0)
        return false;
    // Written only once the name is found, so on false the caller's value stays as it was.
    outValue = static_cast<double>(value);
    return true;
}
} // namespace Talvesk::WrapperLib
