// The change notifier on a hand-stepped clock: one signal per burst of changes, the quiet period
// pushed back by every change of any watched parameter, and the interval attribute.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "jucetalvesklib/src/actions/ParamChangedNotifier.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/widgets/ManualClock.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
class ParamChangedNotifierTest : public ::testing::Test
{
protected:
    ParamChangedNotifier& Build(const std::string& inAttributes)
    {
        mNotifier = ParamChangedNotifier::Create(
            mContext.Node("<param_changed_notifier title='n' " + inAttributes + "/>"), "n", mContext.mShared, mClock);
        DeclarativeUI::SignalSlotEntry entry;
        EXPECT_TRUE(mNotifier->GetSignal("oneParamChanged", entry));
        EXPECT_EQ(entry.mType, DeclarativeUI::kKindOf<void()>);
        boost::any_cast<DeclarativeUI::Signal<void()>*>(entry.mValue)->connect([this] { ++mSignals; });
        return *mNotifier;
    }
    ActionTest::Context mContext;
    ::Talvesk::Test::ManualClock mClock;
    std::unique_ptr<ParamChangedNotifier> mNotifier;
    int mSignals = 0;
};

TEST_F(ParamChangedNotifierTest, ABurstOfChangesSignalsOnceAndAChangeAfterTheQuietPeriodAgain)
{
    ParamChangedNotifier& notifier = Build("param='P1'");
    EXPECT_EQ(notifier.GetIntervalMs(), 1500);
    for (int i = 0; i < 10; ++i)
    {
        notifier.UpdateViewFromModel(1);
        mClock.Step(100.0);
    }
    EXPECT_EQ(mSignals, 1);
    // The last change was 100 ms ago: quiet until 1500 ms after it.
    mClock.Step(1399.0);
    notifier.UpdateViewFromModel(1);
    EXPECT_EQ(mSignals, 1);
    mClock.Step(1500.0);
    EXPECT_FALSE(notifier.IsBusy());
    notifier.UpdateViewFromModel(1);
    EXPECT_EQ(mSignals, 2);
}

TEST_F(ParamChangedNotifierTest, WatchedParametersShareOneQuietPeriod)
{
    ParamChangedNotifier& notifier = Build("param='P1,P2,P3'");
    notifier.UpdateViewFromModel(1);
    mClock.Step(1000.0);
    notifier.UpdateViewFromModel(3);
    mClock.Step(1000.0);
    notifier.UpdateViewFromModel(2);
    EXPECT_EQ(mSignals, 1);
    mClock.Step(1500.0);
    notifier.UpdateViewFromModel(3);
    EXPECT_EQ(mSignals, 2);
}

TEST_F(ParamChangedNotifierTest, TheIntervalIsWholeMilliseconds)
{
    struct Case
    {
        const char* mText;
        int32_t mMs;
    };
    // Below a millisecond the quiet period could never end: it counts as 1 ms.
    const Case cases[] = {{"250.7", 250}, {"2000", 2000}, {"0.4", 1}, {"-5", 1}, {"100*3", 300}};
    for (const Case& c : cases)
    {
        mSignals = 0;
        ParamChangedNotifier& notifier = Build(std::string("param='P1' timer-interval='") + c.mText + "'");
        EXPECT_EQ(notifier.GetIntervalMs(), c.mMs) << c.mText;
        notifier.UpdateViewFromModel(1);
        mClock.Step(c.mMs - 0.5);
        notifier.UpdateViewFromModel(1);
        mClock.Step(static_cast<double>(c.mMs));
        notifier.UpdateViewFromModel(1);
        EXPECT_EQ(mSignals, 2) << c.mText;
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
