#pragma once
// The fake plug-in the AAX plug-in's tests host in place of the product: a single-component VST3
// instrument module (with the VST2 entry points of our adapter), built as a real shared library
// in a bundle named like the product's, in variants of identity (vendor, class category, VST2
// unique id). It records what it receives, and its state size can be set from the test, through
// the recording it exports (KvFakeRecording).
//
// Parameters: ids 0 .. kParameterCount - 1, id = index. Flags: 3 read-only, 4 unpublished (0x400),
// 5 program change (4 steps, unit 1 with a program list, channel 0..15 of the event bus), 7 the
// bypass (in the variant built with one), every other one automatable except 6.
// MIDI mapping: channel 3 controller 7 -> 1200, any channel controller 1 -> 10, channel
// aftertouch -> 11, pitch bend -> 12.
// Sound: every output channel carries kOutputLevel while any note is held, else 0; while its
// bypass parameter is on, every output channel carries the first input (or 0).
#include <atomic>
#include <cstdint>

namespace Talvesk::Tandrel::Fake
{
inline constexpr int32_t kParameterCount = 1210;
inline constexpr uint32_t kGainId = 0;
inline constexpr uint32_t kReadOnlyId = 3;
inline constexpr uint32_t kUnpublishedId = 4;
inline constexpr uint32_t kProgramId = 5;
inline constexpr int32_t kProgramSteps = 4;
inline constexpr uint32_t kNotAutomatableId = 6;
inline constexpr uint32_t kBypassId = 7;
inline constexpr uint32_t kModWheelTarget = 10;
inline constexpr uint32_t kAfterTouchTarget = 11;
inline constexpr uint32_t kPitchBendTarget = 12;
inline constexpr uint32_t kChannel3Volume = 1200;
inline constexpr float kOutputLevel = 0.5f;

struct RecordedEvent
{
    int32_t mType; // Steinberg::Vst::Event::EventTypes
    int32_t mChannel;
    int32_t mPitch;
    float mValue; // velocity or pressure
    int32_t mOffset;
    int32_t mFlags;
    int32_t mBlock;
};

struct RecordedPoint
{
    uint32_t mId;
    int32_t mOffset;
    double mValue;
    int32_t mBlock;
};

struct Recording
{
    static constexpr int32_t kCapacity = 8192;

    // Cleared by the test; written by process on the render thread.
    int32_t mBlocks = 0;
    int32_t mLargestBlock = 0;
    int32_t mEventCount = 0;
    RecordedEvent mEvents[kCapacity];
    int32_t mPointCount = 0;
    RecordedPoint mPoints[kCapacity];

    // The last processing set-up and bus arrangement the host asked for.
    int32_t mMaxSamplesPerBlock = 0;
    double mSampleRate = 0.0;
    int32_t mProcessMode = -1;
    uint64_t mInputArrangement = 0;
    uint64_t mOutputArrangement = 0;
    int32_t mArrangementCalls = 0;

    // State: getState writes mStateSize bytes (value i & 0xFF at i); setState keeps what came.
    std::atomic<int32_t> mStateSize{16};
    // Added to mStateSize after each getState: a state that grows between two calls.
    std::atomic<int32_t> mStateGrowth{0};
    std::atomic<int32_t> mSetStateCalls{0};
    int32_t mLastStateSize = -1;
    bool mLastStateMatches = false; // the bytes were the pattern getState writes

    // Controller-side values set by the host (setParamNormalized), in order.
    std::atomic<int32_t> mControllerSets{0};
    uint32_t mControllerSetIds[kCapacity];
    double mControllerSetValues[kCapacity];
};

using RecordingProc = Recording* (*)();
// The live instance's calls on its component handler, as the plug-in's editor or a preset makes
// them: restartComponent with the flags (its result; -1 without an instance), and an edit gesture
// of one parameter (beginEdit, performEdit with the value, endEdit).
using RestartProc = int32_t (*)(int32_t inFlags);
using EditProc = void (*)(uint32_t inId, double inValue);
} // namespace Talvesk::Tandrel::Fake
