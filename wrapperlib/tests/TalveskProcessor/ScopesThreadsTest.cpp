// The scopes themselves over the real stream registry: an audio thread feeds two feedback
// streams at 48 kHz while an oscilloscope and a stream tracer pull them on this (message)
// thread, and the host thread changes the rate and swaps the engine. Every sample fed is a
// sine of amplitude 0.5, so a read of a freed or foreign ring shows up as a value out of range;
// ThreadSanitizer runs this suite too.
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/ScopeViewSupport.h"
#include "testsupport/wrapper/FeedbackStreamStorm.h"
#include "jucetalvesklib/src/widgets/scopes/Oscilloscope.h"
#include "jucetalvesklib/src/widgets/scopes/StreamFeedbackTracer.h"
#include "wrapperlib/src/TalveskProcessor/FeedbackStream.h"
#include "wrapperlib/src/TalveskProcessor/FeedbackStreamRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Talvesk::WrapperLib
{
namespace
{
constexpr uint32_t kSlot = StreamTest::FeedbackStreamStorm::kSlot;
constexpr size_t kStreamCount = StreamTest::FeedbackStreamStorm::kStreamCount;
constexpr int32_t kScopeStream = 1;
constexpr int32_t kScopeNotes = 2;
constexpr int32_t kTracerStream = 3;
constexpr float kAmplitude = 0.5f;

using ShownScope = ::Talvesk::Test::ShownView<JuceTalveskLib::Widgets::Oscilloscope>;

using ShownTracer = ::Talvesk::Test::ShownView<JuceTalveskLib::Widgets::StreamFeedbackTracer>;

// Counts values a sine of kAmplitude (or the scope's interpolation of one) cannot produce.
struct RangeCheck
{
    uint64_t mBad = 0;
    uint64_t mSeen = 0;
    void Add(float inValue)
    {
        ++mSeen;
        if (!std::isfinite(inValue) || std::fabs(inValue) > kAmplitude * 1.2f)
            ++mBad;
    }
};

TEST(ScopesThreadsTest, ScopesPullSafelyWhileTheHostChangesRatesAndEngines)
{
    juce::ScopedJuceInitialiser_GUI gui;
    StreamTest::FeedbackStreamStorm storm;
    ASSERT_TRUE(storm.SetUp());
    auto& handles = storm.mHandles;
    auto& pdm = storm.mPdm;
    auto& manager = storm.mManager;
    auto* previous = JuceTalveskLib::Widgets::SetFeedbackStreamRegistry(&FeedbackStreamRegistry::Instance());

    ::Talvesk::Test::FakeControllerGenerator generator;
    generator.mOnCreate = [](::Talvesk::Test::FakeParameterController& ioController)
    {
        ioController.mDataSize = ioController.mParamId == kScopeNotes ? 16 : 8;
        ioController.mData.assign(static_cast<size_t>(ioController.mDataSize), 0);
    };
    int64_t now = 1'000'000'000;
    auto scope = std::make_unique<ShownScope>("S", &generator, std::vector<int32_t>{kScopeStream, kScopeNotes},
                                              [&now] { return now; });
    scope->setSize(300, 100);
    scope->LayoutChildren();
    scope->UpdateAfterChildrenLoading();
    auto tracer = std::make_unique<ShownTracer>("T", &generator, std::vector<int32_t>{kTracerStream}, 1, 0.5f);
    tracer->setSize(400, 100);
    tracer->LayoutChildren();
    tracer->UpdateAfterChildrenLoading();
    auto find = [&](int32_t inId) -> ::Talvesk::Test::FakeParameterController&
    { return ::Talvesk::Test::MadeController(generator, inId); };
    // A 440 Hz note: a window of whole cycles.
    {
        const float notes[4] = {440.f, 0.f, 0.f, 0.f};
        std::memcpy(find(kScopeNotes).mData.data(), notes, sizeof(notes));
        scope->UpdateViewFromModel(kScopeNotes);
    }

    // A 440 Hz sine into each stream, in 240-sample blocks (5 ms at 48 kHz).
    std::array<double, kStreamCount> phase{};
    std::vector<float> block(240);
    storm.Start(
        [&](size_t inStream, FeedbackStream& ioStream)
        {
            for (float& sample : block)
            {
                sample = kAmplitude * static_cast<float>(std::sin(phase[inStream]));
                phase[inStream] = std::fmod(phase[inStream] + 2.0 * M_PI * 440.0 / 48000.0, 2.0 * M_PI);
            }
            ioStream.Append(block.data(), static_cast<uint32_t>(block.size()));
        },
        std::chrono::microseconds(2500), std::chrono::milliseconds(4));

    // The message thread: the controller sends a changed handle to its display, and both
    // displays tick (the scope every 20 ms of its clock, the tracer's pull and geometry).
    const std::array<int32_t, kStreamCount> parameterOf{kScopeStream, kTracerStream};
    std::array<uint64_t, kStreamCount> sent{};
    uint64_t rebinds = 0;
    RangeCheck scopeValues;
    RangeCheck tracerValues;
    auto tick = [&]
    {
        for (size_t i = 0; i < kStreamCount; ++i)
        {
            const uint64_t bits = handles[i].load();
            if (bits == sent[i])
                continue;
            sent[i] = bits;
            std::memcpy(find(parameterOf[i]).mData.data(), &bits, sizeof(bits));
            if (parameterOf[i] == kScopeStream)
                scope->UpdateViewFromModel(kScopeStream);
            else
                tracer->UpdateViewFromModel(kTracerStream);
            ++rebinds;
        }
        now += 20'000'000;
        scope->timerCallback();
        for (float value : scope->GetColumns())
            scopeValues.Add(value);
        tracer->GetCore().UpdateFromStreams(tracer->getWidth());
        tracer->BuildGeometry();
        for (float value : tracer->GetCore().GetStream(0).mHistory)
            tracerValues.Add(value);
    };
    while (!storm.AudioDone())
    {
        tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    storm.Join();
    tick(); // the final handles

    EXPECT_GT(rebinds, kStreamCount);
    EXPECT_GT(scopeValues.mSeen, 0u);
    EXPECT_EQ(scopeValues.mBad, 0u);
    EXPECT_GT(tracerValues.mSeen, 0u);
    EXPECT_EQ(tracerValues.mBad, 0u);

    // After the storm both displays still follow their streams: a fresh sine reaches the scope
    // at full amplitude and the tracer's newest samples.
    const auto& slots = pdm->GetQueues(kSlot).mFeedbackStreams;
    ASSERT_EQ(slots.size(), kStreamCount);
    const float rate = 96000.0f; // the host's last change
    std::vector<float> sine(4800);
    for (size_t k = 0; k < sine.size(); ++k)
        sine[k] = kAmplitude * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(k) / static_cast<double>(rate)));
    for (int round = 0; round < 4; ++round)
    {
        for (size_t i = 0; i < kStreamCount; ++i)
            slots[i]->mStream->Append(sine.data(), static_cast<uint32_t>(sine.size()));
        const int64_t before = scope->GetRepaints();
        tick();
        if (round > 0)
        {
            EXPECT_GT(scope->GetRepaints(), before) << round;
        }
    }
    EXPECT_EQ(scope->GetSampleRate(), rate);
    const auto& columns = scope->GetColumns();
    EXPECT_NEAR(*std::max_element(columns.begin(), columns.end()), kAmplitude, 0.02f);
    const auto& history = tracer->GetCore().GetStream(0).mHistory;
    ASSERT_FALSE(history.empty());
    float newest = 0.f;
    for (size_t k = history.size() - 200; k < history.size(); ++k)
        newest = std::max(newest, std::fabs(history[k]));
    EXPECT_NEAR(newest, kAmplitude, 0.02f);

    // The engine goes away while both displays hold their readers: they read nothing more.
    pdm.reset();
    tick();
    EXPECT_EQ(scopeValues.mBad, 0u);
    EXPECT_EQ(tracerValues.mBad, 0u);
    scope.reset();
    tracer.reset();
    JuceTalveskLib::Widgets::SetFeedbackStreamRegistry(previous);
    manager.reset();
}
} // namespace
} // namespace Talvesk::WrapperLib
