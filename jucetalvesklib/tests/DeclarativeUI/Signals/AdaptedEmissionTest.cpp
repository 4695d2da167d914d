#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/tests/DeclarativeUI/Signals/SignalsTestRig.h"

#include "testsupport/src/AllocationGuard.h"
#include "testsupport/src/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <string>

namespace Talvesk::JuceTalveskLib::DeclarativeUI::Test
{
namespace
{
// Slots that only note what they receive, so that an emission's allocations are the
// connection's own.
class Receiver : public Slots
{
public:
    Receiver()
    {
        RegisterSlot<void(int)>("Int", [this](int inValue) { mInt = inValue; });
        RegisterSlot<void(double)>("Double", [this](double inValue) { mDouble = inValue; });
        RegisterSlot<void(const std::string&)>("Text", [this](const std::string& inText)
                                               { mText = &inText; });
    }
    int mInt = 0;
    double mDouble = 0.0;
    const std::string* mText = nullptr;
};

class Sender : public Signals
{
public:
    Sender()
    {
        RegisterSignal("Int", &mInt);
        RegisterSignal("Text", &mText);
        RegisterSignal("TextInt", &mTextInt);
    }
    Signal<void(int)> mInt;
    Signal<void(const std::string&)> mText;
    Signal<void(const std::string&, int)> mTextInt;
};

// Allocations of 100 emissions of the signal through a connection to inSlotText.
std::size_t EmissionAllocations(const std::string& inSignal, const std::string& inSlotText)
{
    Sender sender;
    Receiver receiver;
    EXPECT_TRUE(SignalConnector(sender, receiver).Connect(inSignal, inSlotText)) << inSlotText;
    const std::string text = "a text long enough to live on the heap, not in the string";
    Talvesk::Test::ScopedAllocationCheck check;
    for (int i = 0; i < 100; ++i)
    {
        if (inSignal == "Int")
            sender.mInt(i);
        else if (inSignal == "Text")
            sender.mText(text);
        else
            sender.mTextInt(text, i);
    }
    return check.Count();
}

TEST(AdaptedEmissionTest, AnAdaptedEmissionAllocatesNoMoreThanADirectOne)
{
    if (!Talvesk::Test::AllocationCountingAvailable())
        GTEST_SKIP() << "the sanitiser runtime owns operator new";
    const std::size_t directInt = EmissionAllocations("Int", "Int");
    // Tracking the slot owner's lifetime costs no allocation per emission either.
    EXPECT_EQ(directInt, 0u);
    EXPECT_LE(EmissionAllocations("Int", "Int($1)"), directInt);
    EXPECT_LE(EmissionAllocations("Int", "Int(5)"), directInt);
    EXPECT_LE(EmissionAllocations("Int", "Text('a text long enough to live on the heap')"),
              directInt);
    const std::size_t directText = EmissionAllocations("Text", "Text");
    EXPECT_LE(EmissionAllocations("Text", "Text($1)"), directText);
    EXPECT_LE(EmissionAllocations("Text", "Text('a text long enough to live on the heap')"),
              directText);
    EXPECT_LE(EmissionAllocations("TextInt", "Int($2)"), directText);
    EXPECT_LE(EmissionAllocations("TextInt", "Text($1)"), directText);
}

// A text constant reaches the slot as the same owned string at every emission; a text from
// the signal as the signal's own argument.
TEST(AdaptedEmissionTest, TextsArePassedByReference)
{
    Sender sender;
    Receiver constant;
    Receiver forwarded;
    ASSERT_TRUE(SignalConnector(sender, constant).Connect("TextInt", "Text('label')"));
    ASSERT_TRUE(SignalConnector(sender, forwarded).Connect("TextInt", "Text($1)"));
    const std::string first = "first";
    sender.mTextInt(first, 1);
    ASSERT_NE(constant.mText, nullptr);
    const std::string* owned = constant.mText;
    EXPECT_EQ(*owned, "label");
    EXPECT_EQ(forwarded.mText, &first);
    const std::string second = "second";
    sender.mTextInt(second, 2);
    EXPECT_EQ(constant.mText, owned);
    EXPECT_EQ(*constant.mText, "label");
    EXPECT_EQ(forwarded.mText, &second);
}

// Constants of argument lists are read the same under a host's comma-decimal locale.
TEST(AdaptedEmissionTest, ConstantsIgnoreTheHostLocale)
{
    Talvesk::Test::ScopedCommaDecimalLocale locale;
    ASSERT_TRUE(Talvesk::Test::ScopedCommaDecimalLocale::IsActive());
    Sender sender;
    Receiver receiver;
    ASSERT_TRUE(SignalConnector(sender, receiver).Connect("Int", "Double(0.5)"));
    sender.mInt(3);
    EXPECT_EQ(receiver.mDouble, 0.5);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI::Test
