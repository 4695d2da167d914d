/*
 * Feeds fake parameter changes to the constrainer that limits poly voices according to the unison
 * voices, and checks what it writes back. A change is put into the fake generator and then
 * announced, after which the tests read the recorded GUI changes, the voice counts and the
 * DisableItem signals. The ten poly entries stand for 1 to 8, 16 and 32 voices by default, and the
 * cap is the chosen poly count divided by the unison count. Further tests cover preset changes,
 * poly mode off, list parsing and indexes out of range.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/actions/UnisonPolyConstrainer.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/FakeTableControllerGenerator.h"
#include "testsupport/widgets/WidgetHarness.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Test::XmlSnippet;

using ActionTest::ErrorOf;

// Parameters: 1 poly mode, 2 unison voices (items 1, 2, 4, 8), 3 poly voices (ten items),
// 4 unison switch.
class UnisonFixture : public ::testing::Test
{
protected:
    // The fields used here are name, item texts, current item and normalised value. All ten poly
    // items read "v", so the voice counts cannot come from those texts; the unison counts do come
    // from theirs. The generator must be set in mShared before Build hands that to Create.
    void SetUp() override
    {
        mGenerator.mParams[1] = {"Mode", {}, 0, 1.0f};
        mGenerator.mParams[2] = {"Unison", {"1", "2", "4", "8"}, 0, 0.0f};
        mGenerator.mParams[3] = {"Poly", std::vector<std::string>(10, "v"), 0, 0.0f};
        mGenerator.mParams[4] = {"UnisonOn", {}, 0, 1.0f};
        mShared.mControllerGenerator = &mGenerator;
    }
    // The order of the four nodes gives the parameters their roles. The probe is attached after
    // creation, so signals sent while constructing are not seen. The returned reference is valid
    // only until the next Build.
    UnisonPolyConstrainer& Build(const std::string& inAttributes = {})
    {
        XmlSnippet xml("<unisonpolyconstrainer " + inAttributes +
                       "><multiple_params param=\"1\"/><multiple_params param=\"2\"/>"
                       "<multiple_params param=\"3\"/><multiple_params param=\"4\"/>"
                       "</unisonpolyconstrainer>");
        mAction = UnisonPolyConstrainer::Create(*xml.Root(), "upc", mShared);
        mProbe = std::make_unique<::Talvesk::Test::SignalProbe>();
        EXPECT_TRUE(mProbe->Watch<void(int, int)>(*mAction, "DisableItem"));
        return *mAction;
    }
    // The model is changed before the action is told, since the announcement carries only the id.
    // List parameters are driven by the item and switches by the value, so pass both where it
    // matters.
    void Set(int32_t inId, int32_t inItem, float inValue = 0.0f)
    {
        mGenerator.mParams[inId].mCurrentItem = inItem;
        mGenerator.mParams[inId].mNormalized = inValue;
        mAction->UpdateViewFromModel(inId);
    }
    // Which entries the last round of "DisableItem" disabled.
    std::vector<int> Disabled() const
    {
        std::vector<int> disabled;
        const auto& events = mProbe->Events();
        // A round sends one signal for each of the ten entries, so the last ten events are the
        // latest round. An event ending in "(8,1)" means entry 8 is disabled, and the number after
        // the bracket is the entry. This holds only for a poly list of ten entries.
        for (size_t i = events.size() >= 10 ? events.size() - 10 : 0; i < events.size(); ++i)
            if (events[i].find(",1)") != std::string::npos)
                disabled.push_back(std::stoi(events[i].substr(events[i].find('(') + 1)));
        return disabled;
    }
    void TearDown() override
    {
        // The probe is connected to the action's signal, so it goes first.
        mProbe.reset();
        mAction.reset();
    }

    ::Talvesk::Test::FakeTableControllerGenerator mGenerator;
    DeclarativeUI::SShared mShared;
    std::unique_ptr<UnisonPolyConstrainer> mAction;
    std::unique_ptr<::Talvesk::Test::SignalProbe> mProbe;
};

// Each case raises the unison voices, expects one corrective write, then returns to a single voice
// and expects the old choice back.
TEST_F(UnisonFixture, UnisonCapsThePolyVoicesAndRestoresThem)
{
    struct Case
    {
        int32_t mPolyItem;   // entry of 1..8, 16, 32
        int32_t mUnisonItem; // 2, 4 or 8 voices
        float mLowered;      // poly-voices value written
        int32_t mCap;
        std::vector<int> mDisabled;
    };
    // The written value is the entry divided by 9, the highest index. Eight voices are entry 7,
    // giving 7/9, and every entry above it is disabled.
    const Case cases[] = {
        {8, 2, 7.0f / 9.0f, 8, {8, 9}},        // 16 with 4 voices: 32 / 4 = 8
        {9, 1, 8.0f / 9.0f, 16, {9}},          // 32 with 2 voices: 16
        {9, 3, 3.0f / 9.0f, 4, {4, 5, 6, 7, 8, 9}}, // 32 with 8 voices: 4
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mPolyItem * 10 + c.mUnisonItem);
        UnisonPolyConstrainer& constrainer = Build();
        Set(1, 0, 1.0f);
        Set(3, c.mPolyItem);
        const int32_t before = constrainer.GetCurrentPolyVoices();
        // Forgets writes made during set-up, so the count of one below covers the unison change
        // alone.
        mGenerator.mGuiChanges.clear();
        Set(2, c.mUnisonItem);
        ASSERT_EQ(mGenerator.mGuiChanges.size(), 1u);
        EXPECT_EQ(mGenerator.mGuiChanges[0].first, 3);
        EXPECT_FLOAT_EQ(mGenerator.mGuiChanges[0].second, c.mLowered);
        EXPECT_EQ(constrainer.GetCurrentPolyVoices(), c.mCap);
        // The choice made before the cap is kept apart from the current count, which is what makes
        // the later restore possible.
        EXPECT_EQ(constrainer.GetRememberedPolyVoices(), before);
        EXPECT_EQ(Disabled(), c.mDisabled);
        // Back to one voice: the remembered entry returns and every entry is offered.
        mGenerator.mGuiChanges.clear();
        Set(2, 0);
        ASSERT_EQ(mGenerator.mGuiChanges.size(), 1u);
        EXPECT_FLOAT_EQ(mGenerator.mGuiChanges[0].second, static_cast<float>(c.mPolyItem) / 9.0f);
        EXPECT_EQ(constrainer.GetCurrentPolyVoices(), before);
        EXPECT_TRUE(Disabled().empty());
    }
}

// Entry 8 is 16 voices and unison item 2 is 4 voices, so the cap is 8. Switching unison off lifts
// it while the unison item stays at 4 voices, and the single write brings back 16.
TEST_F(UnisonFixture, TheUnisonSwitchRestoresToo)
{
    UnisonPolyConstrainer& constrainer = Build();
    Set(1, 0, 1.0f);
    Set(3, 8);
    Set(2, 2);
    mGenerator.mGuiChanges.clear();
    Set(4, 0, 0.0f);
    EXPECT_EQ(constrainer.GetCurrentPolyVoices(), 16);
    EXPECT_EQ(mGenerator.mGuiChanges.size(), 1u);
    EXPECT_TRUE(Disabled().empty());
}

TEST_F(UnisonFixture, NothingMovesWhileAPresetChanges)
{
    bool changing = false;
    std::vector<int32_t> ids{1, 2, 3, 4};
    // Constructed directly instead of through XML, so the test can supply the callback that says
    // whether a preset is being changed.
    mAction = std::make_unique<UnisonPolyConstrainer>("upc", &mGenerator, ids,
                                                      [&changing] { return changing; });
    mProbe = std::make_unique<::Talvesk::Test::SignalProbe>();
    mProbe->Watch<void(int, int)>(*mAction, "DisableItem");
    Set(1, 0, 1.0f);
    Set(3, 9);
    changing = true;
    mProbe->Clear();
    Set(2, 1);
    Set(3, 9);
    Set(1, 0, 1.0f);
    // Unison, poly and mode updates all arrive during the change, and none may write a parameter
    // or send a signal.
    EXPECT_TRUE(mGenerator.mGuiChanges.empty());
    EXPECT_TRUE(mProbe->Events().empty());
    changing = false;
    // The first update after the change applies what was held back: 32 voices with 2 unison voices
    // give 16, written once.
    Set(1, 0, 1.0f);
    EXPECT_EQ(mAction->GetCurrentPolyVoices(), 16);
    EXPECT_EQ(mGenerator.mGuiChanges.size(), 1u);
}

// Runs the same steps with both meanings of the mode parameter, since inverting it turns 1 into
// the off state.
TEST_F(UnisonFixture, PolyModeOffRunsOnlyTheUnisonChanges)
{
    for (const std::string& attributes : {std::string(), std::string("invert-poly-mode=\"1\"")})
    {
        SCOPED_TRACE(attributes);
        Build(attributes);
        // Off: 0 normally, 1 (not below 0.5) inverted.
        Set(1, 0, attributes.empty() ? 0.0f : 1.0f);
        Set(3, 9);
        // With poly mode off, picking poly voices alone starts no round of signals.
        EXPECT_TRUE(mProbe->Events().empty());
        Set(2, 1);
        // A unison change still runs in full: one signal per entry, and 32 / 2 = 16 voices.
        EXPECT_EQ(mProbe->Events().size(), 10u);
        EXPECT_EQ(mAction->GetCurrentPolyVoices(), 16);
    }
}

TEST_F(UnisonFixture, ListsAndBuildErrors)
{
    // The entries come back sorted and the empty one is dropped. A list with nothing but empty
    // entries is an error, as is text that is not a number.
    EXPECT_EQ(Build("poly-voices=\"8,2,,4\"").GetPolyVoicesList(), (std::vector<int32_t>{2, 4, 8}));
    EXPECT_EQ(mAction->GetUnisonVoicesList(), (std::vector<int32_t>{1, 2, 4, 8}));
    EXPECT_EQ(ErrorOf([&] { Build("poly-voices=\"x,4\""); }),
              "[UnisonPolyConstrainer] poly-voices entries must be at least 1");
    EXPECT_EQ(ErrorOf([&] { Build("poly-voices=\",\""); }),
              "[UnisonPolyConstrainer] poly-voices lists no entry");

    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "[UnisonPolyConstrainer] Unison voices parameter must be discrete."},
        {{"1", "two"},
         "[UnisonPolyConstrainer] Error converting unison voices parameter list to number, ensure "
         "strings can be cast to integers."},
        {{"0", "2"}, "[UnisonPolyConstrainer] Unison voices must be at least 1, got 0"},
    };
    for (const auto& [items, message] : cases)
    {
        // Replaces the unison texts before building: no items, a word, and a count of zero, which
        // could not serve as a divisor.
        mGenerator.mParams[2].mItems = items;
        EXPECT_EQ(ErrorOf([&] { Build(); }), message);
    }
    EXPECT_EQ(ErrorOf(
                  [&]
                  {
                      // Parameter 2 still holds the refused items of the last case, so this
                      // message also shows that the number of ids is checked before the texts.
                      UnisonPolyConstrainer("upc", &mGenerator, {1, 2, 3}, {});
                  }),
              "[UnisonPolyConstrainer] expects four parameters, got 3");
}

TEST_F(UnisonFixture, AnIndexOutsideTheListsIsIgnored)
{
    UnisonPolyConstrainer& constrainer = Build("poly-voices=\"4,8\"");
    Set(1, 0, 1.0f);
    // Entry 1 of the two-entry list is 8 voices, the count that must survive the bad index.
    Set(3, 1);
    ::Talvesk::Test::LogCapture log("gui error\n");
    mProbe->Clear();
    // The list has only indexes 0 and 1, so 5 is logged and skipped: no signal goes out and the
    // count stays at 8.
    Set(3, 5);
    EXPECT_EQ(constrainer.GetCurrentPolyVoices(), 8);
    EXPECT_TRUE(mProbe->Events().empty());
    EXPECT_EQ(log.Matching("index 5 of parameter 3 outside its list of 2").size(), 1u);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
