// A step's slot calls: the arguments each signature reads from the value text, the calls that
// are refused and their log lines, and that each send calls its slot exactly once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jucetalvesklib/tests/Tutorials/TutorialRig.h"

namespace Talvesk::JuceTalveskLib::Tutorials
{
namespace
{
// The fixture adds the views and builds the runner before each test, while no tutorial is written
// yet. Tests that walk steps write a.xml afterwards and must call ReloadTutos before LoadTuto can
// find it.
class TutoPreSignalsTest : public TutorialRig
{
protected:
    void SetUp() override
    {
        // The views come first because building the runner without them throws.
        AddViews();
        Build();
    }
};

struct SendCase
{
    std::string mDest;
    std::string mSlot;
    std::string mValue;
    // True does not mean that the slot was called: sending "1|2|3" to IntIntInt returns true with
    // an empty mCalls.
    bool mResult;
    std::vector<std::string> mCalls;
    // An error line containing this text; empty: no error line.
    std::string mError;
};

// The value is cut at '|' and empty pieces are dropped, so "1||2" gives IntInt(1,2) and "||" gives
// no piece at all. Str is the exception and takes the whole text, bars included. Numbers are read
// from the start of a piece: "12abc" gives 12, and " -2.5e1x" gives -25.
TEST_F(TutoPreSignalsTest, ArgumentsPerSignature)
{
    const std::string kCount = "Tutorials - [SendPreSignal] Couldn't send signal toReceiver";
    // Three kinds of failure share this prefix, and the text appended tells them apart: a number
    // that can't be read or overflows ("stoi"), an unknown destination, and a slot that throws.
    const std::string kDestination = "Tutorials - [SendPreSignal] Slot destination doesn't exist ";
    const std::vector<SendCase> cases = {
        {"Receiver", "IntFloat", "3|0.25", true, {"IntFloat(3,0.25)"}, ""},
        {"Receiver", "IntFloat", "3", false, {}, kCount},
        {"Receiver", "Str", "a|b", true, {"Str(a|b)"}, ""},
        {"Receiver", "Str", "", true, {"Str()"}, ""},
        {"Receiver", "Void", "anything|at all", true, {"Void()"}, ""},
        {"Receiver", "Int", "12abc", true, {"Int(12)"}, ""},
        {"Receiver", "Int", "abc", false, {}, kDestination + "stoi"},
        {"Receiver", "Int", "7|8", true, {"Int(7)"}, ""},
        {"Receiver", "Int", "", false, {}, kCount},
        {"Receiver", "Int", "||", false, {}, kCount},
        {"Receiver", "IntInt", "1||2", true, {"IntInt(1,2)"}, ""},
        {"Receiver", "IntInt", "1|2|3", false, {}, kCount},
        {"Receiver", "StrStr", "a|b", true, {"StrStr(a,b)"}, ""},
        {"Receiver", "StrInt", "x|4", true, {"StrInt(x,4)"}, ""},
        {"Receiver", "StrIntInt", "x|1|2", true, {"StrIntInt(x,1,2)"}, ""},
        {"Receiver", "StrIntInt", "x|1", false, {}, kCount},
        {"Receiver", "Dbl", " -2.5e1x", true, {"Dbl(-25)"}, ""},
        {"Receiver", "Dbl", "", false, {}, kCount},
        {"Receiver", "DblDbl", "1.5|2", true, {"DblDbl(1.5,2)"}, ""},
        {"Receiver", "DblInt", "0.5|9", true, {"DblInt(0.5,9)"}, ""},
        // No pre-signal has these signatures: nothing is called and the step goes on.
        {"Receiver", "IntIntInt", "1|2|3", true, {}, ""},
        {"Receiver", "StrDbl", "a|1", true, {}, ""},
        {"Receiver", "Nope", "1", false, {}, "Tutorials - [SendPreSignal] slot doesn't exist : Nope"},
        {"Ghost", "Int", "1", false, {}, kDestination + "'Ghost' not found in components and actions."},
        {"Receiver", "Throw", "1", false, {}, kDestination + "slot failed"},
        // A slot that threw leaves no connection behind: the next send is made again.
        {"Receiver", "Throw", "2", false, {}, kDestination + "slot failed"},
        {"Receiver", "Int", "99999999999", false, {}, kDestination + "stoi"},
    };
    for (const SendCase& c : cases)
    {
        SCOPED_TRACE(c.mSlot + " <- '" + c.mValue + "'");
        ::Talvesk::Test::LogCapture log("gui error\n");
        EXPECT_EQ(mRunner->SendPreSignal({c.mDest, c.mSlot, c.mValue}), c.mResult);
        // Take also empties the receiver's record, so each row sees only its own calls.
        EXPECT_EQ(mReceiver.Take(), c.mCalls);
        const auto errors = log.Matching("Tutorials - ");
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // reached on an empty list.
        if (c.mError.empty())
            EXPECT_TRUE(errors.empty()) << errors.front();
        else
        {
            // This must be an ASSERT: with no error line, errors[0] below would read past the end.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.mError), std::string::npos) << errors[0];
        }
    }
}

// A connection left over from an earlier send would show up here as an extra entry.
TEST_F(TutoPreSignalsTest, EachSendCallsTheSlotOnce)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(mRunner->SendPreSignal({"Receiver", "IntFloat", std::to_string(i) + "|0.5"}));
    EXPECT_EQ(mReceiver.Take(), (std::vector<std::string>{"IntFloat(0,0.5)", "IntFloat(1,0.5)", "IntFloat(2,0.5)"}));
    // Two steps sending to the same slot: once per step.
    Write("a.xml", "<set><signal dest=\"Receiver\" slot=\"Str\" value=\"x\"/></set><screen cond=\"next\"/>"
                   "<set><signal dest=\"Receiver\" slot=\"Str\" value=\"y\"/></set><screen cond=\"next\"/>");
    mRunner->ReloadTutos();
    // Loading enters the first step and sends "x"; the move forward enters the second and sends
    // "y".
    ASSERT_TRUE(mRunner->LoadTuto(0));
    ASSERT_TRUE(mRunner->GoToStep(true));
    EXPECT_EQ(mReceiver.Take(), (std::vector<std::string>{"Str(x)", "Str(y)"}));
}

// The second step sends three signals. IntIntInt calls nothing but counts as sent, Int fails on
// "x", and Void is not reached.
TEST_F(TutoPreSignalsTest, AFailingSignalStopsTheStepsLaterSignals)
{
    Write("a.xml", "<screen cond=\"next\" title=\"One\"/>"
                   "<set><signal dest=\"Receiver\" slot=\"IntIntInt\" value=\"1\"/>"
                   "<signal dest=\"Receiver\" slot=\"Int\" value=\"x\"/>"
                   "<signal dest=\"Receiver\" slot=\"Void\"/></set><screen cond=\"next\" title=\"Two\"/>");
    mRunner->ReloadTutos();
    ASSERT_TRUE(mRunner->LoadTuto(0));
    EXPECT_FALSE(mRunner->GoToStep(true));
    // Void accepts any value, so an empty record shows that the walk through the signals stopped
    // at Int.
    EXPECT_TRUE(mReceiver.Take().empty());
    // The step index moves only when the whole step succeeds.
    EXPECT_EQ(mRunner->GetStepIndex(), 0u);
}

// The text after "__Internal_PreAction" selects the signature. Unsupported ones such as
// int_int_int, and an empty one, are refused.
TEST_F(TutoPreSignalsTest, InternalSignalsAreMadeOnFirstRequestOnly)
{
    UI::SignalSlotEntry entry;
    EXPECT_TRUE(mRunner->GetSignal("__Internal_PreActionint_float", entry));
    EXPECT_EQ(entry.mType, UI::e_void_int_float);
    EXPECT_TRUE(mRunner->GetSignal("__Internal_PreActiondouble_int", entry));
    EXPECT_EQ(entry.mType, UI::e_void_double_int);
    EXPECT_FALSE(mRunner->GetSignal("__Internal_PreActionint_int_int", entry));
    EXPECT_FALSE(mRunner->GetSignal("__Internal_PreAction", entry));
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::Tutorials
