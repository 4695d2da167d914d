#pragma once
// Envelope follower: input gain (smoothed, modulatable), level detection on one channel or the
// mean of two (peak, or RMS over a sliding window kept as a running sum in double precision so
// long windows cost nothing extra), an optional gate, a fixed linear gain, and attack/release
// smoothing. The envelope goes out at audio rate or as one value per block (the envelope after
// the block's first frame, held over the whole block of output 0), optionally clipped to 0..1.
// With "EnableFeedbacks" on it also copies the gained input and the envelope to two extra
// output channels for display, when the owner supplies them.
//
// Inputs: 0 left (or mono), 1 right (input 0 stands in when missing), 2 "Gain" modulation.
// "Source" at exactly 1 reads the side-chain channels instead. Output 0: the envelope.
#include "processorsdk/tools/dsp/BlockBuffers.h"
#include "processorsdk/tools/dsp/PageStorage.h"
#include "processorsdk/tools/dsp/ParamTable.h"
#include "processorsdk/tools/dsp/Smoother.h"
#include "processorsdk/tools/dsp/UnitModule.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::dsp
{
class EnvFollower : public UnitModule
{
public:
    enum EParam : uint32_t
    {
        kAttack = 0,
        kRelease,
        kRMSWindowDurationMs,
        kFixedLinearGain,
        kGain,
        kStereoInput,
        kThreshold,
        kThresholdActive,
        kSource,
        kConfClipOutput,
        kEnableFeedbacks,
        kConfCntrlRateOutput,
        kNumParams
    };
    static constexpr uint32_t kParameterCount = kNumParams;
    static constexpr uint32_t kNumInputs = 3;
    static constexpr uint32_t kNumOutputs = 1;

    // Ring of doubles for the RMS history; position k is the value written k writes ago.
    // Zeroed on Resize and Clear. A long history takes mapped pages (zero without a write)
    // and Clear zeroes only what was written since, so the history of a follower that never
    // runs stays out of memory.
    class DelayLineDouble
    {
    public:
        DelayLineDouble() = default;
        DelayLineDouble(const DelayLineDouble& inOther) { *this = inOther; }
        DelayLineDouble& operator=(const DelayLineDouble& inOther);

        // Not while processing.
        void Resize(int32_t inCapacity);
        void Clear();
        double Read(int32_t inDelay) const;
        void Write(double inValue);
        int32_t GetCapacity() const { return mCapacity; }

    private:
        // Positions [0, count) hold what was written since the last zeroing.
        int32_t WrittenCount() const { return mWrapped ? mCapacity : mWriteIndex; }

        PageStoragePtr<double> mStorage;
        double* mData = nullptr;
        int32_t mCapacity = 0;
        int32_t mWriteIndex = 0;
        bool mWrapped = false;
    };

    explicit EnvFollower(std::string inName = "EnvFollower");

    void SetProcessingSetup(float inSampleRate, uint32_t inBlockSize) override;
    void Reset(bool inHard) override;
    bool PrepareBlock(ModuleProcessContext& ioContext) override;
    bool ProcessBlock(ModuleProcessContext& ioContext) override;

    // Inspection for owners and tests.
    float GetEnvelope() const { return mEnvelope; }
    int32_t GetWindowLength() const { return mWindowLength; }
    bool IsRms() const { return mRms; }
    bool IsStereo() const { return mStereo; }
    bool IsControlRate() const { return mControlRate; }
    bool IsGateActive() const { return mThresholdActive; }
    float GetAttackCoefficient() const { return mAttackCoeff; }
    float GetReleaseCoefficient() const { return mReleaseCoeff; }
    int32_t GetHistoryCapacity() const { return mHistory.GetCapacity(); }
    uint32_t GetFeedbackIndex() const { return mFeedbackIndex; }

private:
    float ModulatedGainDb(const ModuleProcessContext& inContext);
    void ClearDetector();

    float mSampleRate = 1.0f;
    float mFixedGain = 1.0f;
    bool mStereo = false;
    bool mControlRate = false;
    float mEnvelope = 0.0f;
    bool mThresholdActive = false;
    float mThreshold = 0.0f;
    DelayLineDouble mHistory;
    double mSum = 0.0;
    double mInvWindow = 1.0;
    int32_t mWindowLength = 1;
    bool mRms = false;
    float mReleaseCoeff = 1.0f;
    float mAttackCoeff = 1.0f;

    PageBlockStorage mBufferStorage;
    float* mGainBuffer = nullptr;
    float* mGainedLeft = nullptr;
    float* mGainedRight = nullptr;
    float* mControlBuffer = nullptr;
    uint32_t mBlockCapacity = 0;

    SmootherLPF mGainSmoother{0.01};
    uint32_t mFeedbackIndex = 0;
};

inline constexpr std::array<ParamRecord, EnvFollower::kNumParams> kEnvFollowerParams{{
    CurveParam(EnvFollower::kAttack, "Attack", ModuleParam::eKindLinear, 0.001f, 5.0f, 1.0f)
        .StartPlain(0.005f),
    CurveParam(EnvFollower::kRelease, "Release", ModuleParam::eKindLinear, 0.001f, 5.0f, 1.0f)
        .StartPlain(0.01f),
    CurveParam(EnvFollower::kRMSWindowDurationMs, "RMSWindowDurationMs", ModuleParam::eKindLinear,
               0.0f, 100.0f, 1.0f)
        .StartPlain(10.0f),
    CurveParam(EnvFollower::kFixedLinearGain, "FixedLinearGain", ModuleParam::eKindLinear, 0.0f,
               100.0f, 1.0f)
        .StartPlain(1.4142135f),
    CurveParam(EnvFollower::kGain, "Gain", ModuleParam::eKindLinear, -24.0f, 24.0f, 1.0f)
        .StartPlain(0.0f),
    IdentityParam(EnvFollower::kStereoInput, "StereoInput").StartNormalized(0.0f),
    CurveParam(EnvFollower::kThreshold, "Threshold", ModuleParam::eKindLinear, -120.0f, 0.0f, 1.0f)
        .StartPlain(-120.0f),
    IdentityParam(EnvFollower::kThresholdActive, "ThresholdActive").StartNormalized(0.0f),
    IdentityParam(EnvFollower::kSource, "Source").StartNormalized(0.0f),
    IdentityParam(EnvFollower::kConfClipOutput, "ConfClipOutput").StartNormalized(0.0f),
    IdentityParam(EnvFollower::kEnableFeedbacks, "EnableFeedbacks").StartNormalized(0.0f),
    IdentityParam(EnvFollower::kConfCntrlRateOutput, "ConfCntrlRateOutput").StartNormalized(0.0f),
}};
static_assert(IsWellFormedParamTable(kEnvFollowerParams));
} // namespace Talvesk::dsp
