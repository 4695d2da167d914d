#include <gtest/gtest.h>

#include "jucetalvesklib/src/actions/SignalDispatcher.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"
#include "testsupport/src/LogCapture.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ActionTest::Call;
using ActionTest::ErrorOf;
using ActionTest::HasSlot;
using Strings = std::vector<std::string>;

class SignalDispatcherTest : public ::testing::Test
{
protected:
    SignalDispatcherTest() : mA(mContext.AddReceiver("A")), mB(mContext.AddReceiver("B")) {}
    SignalDispatcher& Build(const std::string& inXml)
    {
        const auto& node = mContext.Node(inXml);
        mDispatchers.push_back(SignalDispatcher::Create(node, node.first_attribute("title")->value(),
                                                        mContext.mShared));
        return *mDispatchers.back();
    }
    std::string BuildError(const std::string& inXml)
    {
        return ErrorOf([&] { Build(inXml); });
    }
    ActionTest::Context mContext;
    ActionTest::Receiver& mA;
    ActionTest::Receiver& mB;
    std::vector<std::unique_ptr<SignalDispatcher>> mDispatchers;
};

TEST_F(SignalDispatcherTest, TransfertSkipsTheEmptyTargetAndLogsAnIndexPastTheList)
{
    ::Talvesk::Test::LogCapture log("gui error\n");
    SignalDispatcher& d = Build("<signal_dispatcher title='d' slot_transfered='TransfertIntToChildren'>"
                                "<target title='A' slot='Int'/><target/><target title='B' slot='Int'/>"
                                "</signal_dispatcher>");
    for (int index : {0, 1, 2, 3, -1})
        Call<void(int, int)>(d, "TransfertIntToChildren", 7, index);
    EXPECT_EQ(mA.Take(), Strings{"Int(7)"});
    EXPECT_EQ(mB.Take(), Strings{"Int(7)"});
    EXPECT_EQ(log.Matching("The SignalDispatcher d doesnt have children index 3").size(), 1u);
    EXPECT_EQ(log.Matching("The SignalDispatcher d doesnt have children index -1").size(), 1u);

    SignalDispatcher& s = Build("<signal_dispatcher title='s' slot_transfered='TransfertStringToChildren'>"
                                "<target title='A' slot='Str'/></signal_dispatcher>");
    Call<void(const std::string&, int)>(s, "TransfertStringToChildren", std::string("x"), 0);
    EXPECT_EQ(mA.Take(), Strings{"Str(x)"});
}

TEST_F(SignalDispatcherTest, SignalAllReemitsOnlyWhatItReceived)
{
    SignalDispatcher& d = Build("<signal_dispatcher title='d' slot_transfered='SignalAllString'>"
                                "<target title='A' slot='Str'/><target title='B' slot='Str'/>"
                                "</signal_dispatcher>");
    Call<void()>(d, "Reemit");
    EXPECT_TRUE(mA.Take().empty());
    // A direct send stores nothing for Reemit.
    d.SignalAllString("direct");
    EXPECT_EQ(mA.Take(), Strings{"Str(direct)"});
    Call<void()>(d, "Reemit");
    EXPECT_TRUE(mB.Take() == Strings{"Str(direct)"});
    Call<void(const std::string&)>(d, "SignalAllString", std::string("t"));
    Call<void()>(d, "Reemit");
    EXPECT_EQ(mA.Take(), (Strings{"Str(t)", "Str(t)"}));
    EXPECT_EQ(mB.Take(), (Strings{"Str(t)", "Str(t)"}));

    SignalDispatcher& dd = Build("<signal_dispatcher title='dd' slot_transfered='SignalAllDoubleDouble'>"
                                 "<target title='A' slot='DblDbl'/></signal_dispatcher>");
    Call<void(double, double)>(dd, "SignalAllDoubleDouble", 0.5, 2.0);
    Call<void()>(dd, "Reemit");
    EXPECT_EQ(mA.Take(), (Strings{"DblDbl(0.5,2)", "DblDbl(0.5,2)"}));
    EXPECT_FALSE(HasSlot(Build("<signal_dispatcher title='v' slot_transfered='SignalAllVoid'>"
                               "<target title='A' slot='Void'/></signal_dispatcher>"),
                         "Reemit"));
}

struct CombinerStep
{
    const char* mSlot;
    int mValue;
    const char* mSent;
};

struct CombinerCase
{
    const char* mName;
    const char* mAttributes;
    std::vector<CombinerStep> mSteps;
};

class CombinerTest : public SignalDispatcherTest, public ::testing::WithParamInterface<CombinerCase>
{
};

TEST_P(CombinerTest, SendsOnTheFirstCallAndOnChanges)
{
    const CombinerCase& c = GetParam();
    const bool isVoid = std::string(c.mAttributes).find("Void") != std::string::npos;
    SignalDispatcher& d = Build(std::string("<signal_dispatcher title='d' nb-generated-slots='2' ") +
                                c.mAttributes + "><target title='A' slot='" +
                                (isVoid ? "Void" : "Int") + "'/></signal_dispatcher>");
    for (const CombinerStep& step : c.mSteps)
    {
        Call<void(int)>(d, step.mSlot, step.mValue);
        const Strings sent = mA.Take();
        EXPECT_EQ(sent, step.mSent[0] == 0 ? Strings{} : Strings{step.mSent})
            << step.mSlot << " " << step.mValue;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CombinerTest,
    ::testing::Values(
        CombinerCase{"And",
                     "slot_transfered='And'",
                     {{"And_0", 1, "Int(0)"},
                      {"And_1", 1, "Int(1)"},
                      {"And_1", 1, ""},
                      {"AndNot_1", 1, "Int(0)"},
                      {"AndNot_1", 0, "Int(1)"}}},
        CombinerCase{"AndAlways",
                     "slot_transfered='And' always-evaluate-and-signal='true'",
                     {{"And_0", 1, "Int(0)"}, {"And_0", 1, "Int(0)"}, {"And_1", 5, "Int(1)"}}},
        CombinerCase{"Or",
                     "slot_transfered='Or'",
                     {{"Or_0", 0, "Int(0)"}, {"Or_1", 3, "Int(1)"}, {"Or_0", 1, ""}, {"OrNot_1", 7, ""},
                      {"Or_0", 0, "Int(0)"}}},
        CombinerCase{"OrVoid",
                     "slot_transfered='OrVoid'",
                     {{"Or_0", 0, ""}, {"Or_0", 1, "Void()"}, {"Or_1", 1, ""}, {"Or_0", 0, ""},
                      {"Or_1", 0, ""}, {"OrNot_0", 0, "Void()"}}},
        CombinerCase{"OrVoidAlways",
                     "slot_transfered='OrVoid' always-evaluate-and-signal='1'",
                     {{"Or_0", 1, "Void()"}, {"Or_1", 1, "Void()"}, {"Or_0", 0, "Void()"},
                      {"Or_1", 0, ""}}}),
    [](const auto& inInfo) { return std::string(inInfo.param.mName); });

TEST_F(SignalDispatcherTest, EnableSilencesWhileTheCombinerStateMovesOn)
{
    SignalDispatcher& d = Build("<signal_dispatcher title='d' slot_transfered='And' nb-generated-slots='1'>"
                                "<target title='A' slot='Int'/></signal_dispatcher>");
    Call<void(int)>(d, "Enable", 0);
    Call<void(int)>(d, "And_0", 1);
    EXPECT_TRUE(mA.Take().empty());
    Call<void(int)>(d, "Enable", 1);
    // The result 1 was reached while disabled: the same result again is no change.
    Call<void(int)>(d, "And_0", 1);
    EXPECT_TRUE(mA.Take().empty());
    Call<void(int)>(d, "And_0", 0);
    EXPECT_EQ(mA.Take(), Strings{"Int(0)"});
    Call<void(int)>(d, "Enable", -3);
    EXPECT_FALSE(d.IsEnabled());
}

TEST_F(SignalDispatcherTest, ReindexTranslatesThroughTheTable)
{
    ::Talvesk::Test::LogCapture log("gui error\n");
    SignalDispatcher& d = Build("<signal_dispatcher title='d' slot_transfered='ReindexVoid' arguments='2,_,0'>"
                                "<target title='A' slot='Int'/></signal_dispatcher>");
    for (int index : {0, 1, 2, 3})
        Call<void(int)>(d, "ReindexVoid", index);
    EXPECT_EQ(mA.Take(), (Strings{"Int(2)", "Int(0)"}));
    EXPECT_EQ(log.Matching("Index 3 out of range for SignalDispatcher d in Reindex mode.").size(), 1u);

    SignalDispatcher& one = Build("<signal_dispatcher title='one' slot_transfered='ReindexInt1' arguments='5'>"
                                  "<target title='A' slot='IntInt'/></signal_dispatcher>");
    Call<void(int, int)>(one, "ReindexInt1", 0, 9);
    SignalDispatcher& two = Build("<signal_dispatcher title='two' slot_transfered='ReindexInt2' arguments='5'>"
                                  "<target title='A' slot='IntInt'/></signal_dispatcher>");
    Call<void(int, int)>(two, "ReindexInt2", 9, 0);
    SignalDispatcher& text = Build("<signal_dispatcher title='text' slot_transfered='ReindexString' "
                                   "arguments='_,12'><target title='A' slot='StrInt'/></signal_dispatcher>");
    Call<void(const std::string&, int)>(text, "ReindexString", std::string("s"), 1);
    Call<void(const std::string&, int)>(text, "ReindexString", std::string("s"), 0);
    EXPECT_EQ(mA.Take(), (Strings{"IntInt(5,9)", "IntInt(9,5)", "StrInt(s,12)"}));

    // Without a target every numeric entry logs the range line.
    SignalDispatcher& none = Build("<signal_dispatcher title='none' slot_transfered='ReindexVoid' "
                                   "arguments='1,_'/>");
    Call<void(int)>(none, "ReindexVoid", 0);
    Call<void(int)>(none, "ReindexVoid", 1);
    EXPECT_EQ(log.Matching("out of range for SignalDispatcher none").size(), 1u);
}

TEST_F(SignalDispatcherTest, DropAndAddIdx)
{
    SignalDispatcher& drop = Build("<signal_dispatcher title='d' slot_transfered='DropStringInt'>"
                                   "<target title='A' slot='Void'/></signal_dispatcher>");
    Call<void(const std::string&, int)>(drop, "DropStringInt", std::string("x"), 4);
    EXPECT_EQ(mA.Take(), Strings{"Void()"});

    SignalDispatcher& add = Build("<signal_dispatcher title='a' slot_transfered='Void_AddIdx' "
                                  "nb-generated-slots='3'><target title='A' slot='Int'/></signal_dispatcher>");
    EXPECT_TRUE(HasSlot(add, "Void_AddIdx_0"));
    EXPECT_TRUE(HasSlot(add, "Void_AddIdx_2"));
    EXPECT_FALSE(HasSlot(add, "Void_AddIdx_3"));
    Call<void()>(add, "Void_AddIdx_1");
    SignalDispatcher& text = Build("<signal_dispatcher title='t' slot_transfered='String_AddIdx' "
                                   "nb-generated-slots='2'><target title='A' slot='StrInt'/></signal_dispatcher>");
    Call<void(const std::string&)>(text, "String_AddIdx_1", std::string("q"));
    SignalDispatcher& real = Build("<signal_dispatcher title='r' slot_transfered='Double_AddIdx' "
                                   "nb-generated-slots='1'><target title='A' slot='DblInt'/></signal_dispatcher>");
    Call<void(double)>(real, "Double_AddIdx_0", 0.25);
    EXPECT_EQ(mA.Take(), (Strings{"Int(1)", "StrInt(q,1)", "DblInt(0.25,0)"}));
    // Without a target a generated slot sends nothing.
    SignalDispatcher& lone = Build("<signal_dispatcher title='l' slot_transfered='Void_AddIdx' "
                                   "nb-generated-slots='1'/>");
    Call<void()>(lone, "Void_AddIdx_0");
}

TEST_F(SignalDispatcherTest, TheKindNameEndsAtTheArgumentList)
{
    SignalDispatcher& d = Build("<signal_dispatcher title='d' slot_transfered='SignalAllInt(1)'>"
                                "<target title='A' slot='Int'/></signal_dispatcher>");
    EXPECT_EQ(d.GetKind(), "SignalAllInt");
    EXPECT_EQ(BuildError("<signal_dispatcher title='e' slot_transfered='SignalAllInt(1'/>"),
              "The SignalDispatcher e cannot handle slot SignalAllInt(1");
}

struct ErrorCase
{
    const char* mXml;
    const char* mError;
};

class SignalDispatcherErrorTest : public SignalDispatcherTest,
                                  public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(SignalDispatcherErrorTest, RefusesAtCreation)
{
    DeclarativeUI::ISmartComponentListener noSlots("NoSlots");
    mContext.mShared.mActions["NoSlots"] = &noSlots;
    EXPECT_EQ(BuildError(GetParam().mXml), GetParam().mError);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SignalDispatcherErrorTest,
    ::testing::Values(
        ErrorCase{"<signal_dispatcher title='d'/>", "Attribute (slot_transfered) required not defined"},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='Nope'/>",
                  "The SignalDispatcher d cannot handle slot Nope"},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='SignalAllInt'><other/></signal_dispatcher>",
                  "[SIGNAL DISPATCHER] Unknown node other"},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='SignalAllInt'><target slot='Int'/>"
                  "</signal_dispatcher>",
                  "SignalDispatcher : a child with no title can't have any attributes"},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='SignalAllInt'><target title='Z' slot='Int'/>"
                  "</signal_dispatcher>",
                  "The SignalDispatcher target component \"Z\" has not been found."},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='SignalAllInt'><target title='NoSlots' "
                  "slot='Int'/></signal_dispatcher>",
                  "The SignalDispatcher target component \"NoSlots\" has no slots."},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='SignalAllInt'><target title='A'/>"
                  "</signal_dispatcher>",
                  "Attribute (slot) required not defined"},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='SignalAllInt' arguments='1'/>",
                  "SignalDispatcher d: \"arguments\" are useless for slot SignalAllInt"},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='ReindexVoid' arguments='1'><target/><target/>"
                  "</signal_dispatcher>",
                  "The SignalDispatcher d cannot have more than one child for slot ReindexVoid"},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='ReindexVoid'/>",
                  "SignalDispatcher d: must have an \"arguments\" attribute for slot ReindexVoid"},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='ReindexVoid' arguments='1,,2'/>",
                  "SignalDispatcher d: bad argument \"\"  for ReindexVoid. Expected integer or \"_\"."},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='ReindexVoid' arguments='-1'/>",
                  "SignalDispatcher d: bad argument \"-1\"  for ReindexVoid. Expected integer or \"_\"."},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='DropStringInt'><target title='A' slot='Void'/>"
                  "<target title='B' slot='Void'/></signal_dispatcher>",
                  "The SignalDispatcher d must have exactly one child for slot DropStringInt"},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='DropInt'/>",
                  "The SignalDispatcher d must have exactly one child for slot DropInt"},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='DropInt' nb-generated-slots='1'>"
                  "<target title='A' slot='Void'/></signal_dispatcher>",
                  "SignalDispatcher d: slot DropInt doesn't use 'nb-generated-slots' attribute."},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='Void_AddIdx' nb-generated-slots='1'>"
                  "<target title='A' slot='Int'/><target/></signal_dispatcher>",
                  "The SignalDispatcher d cannot have more than one child for slot Void_AddIdx"},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='And'><target title='A' slot='Int'/>"
                  "</signal_dispatcher>",
                  "SignalDispatcher d: slot And requires a 'nb-generated-slots' attribute"},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='OrVoid' nb-generated-slots='2'/>",
                  "The SignalDispatcher d must have at least one child for slot OrVoid"},
        ErrorCase{"<signal_dispatcher title='d' slot_transfered='SignalAllInt'><target title='A' slot='Str'/>"
                  "</signal_dispatcher>",
                  "SignalDispatcher d: failed to connect to children slots."}),
    [](const auto& inInfo) { return "Case" + std::to_string(inInfo.index); });
} // namespace
} // namespace Talvesk::JuceTalveskLib
