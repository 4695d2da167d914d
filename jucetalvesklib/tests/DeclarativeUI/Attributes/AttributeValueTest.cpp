/*
 * Pins down how AttributeValue converts between numbers, texts and colours: which conversions are
 * refused and with which exact words, which succeed at the edges, and how equality uses them. The
 * refusals are data: RefusalTable pairs each call with its expected exception and text, and
 * CheckRefusals passes each call through Run, which turns a throw into a comparable Outcome. The
 * same table is checked again under a locale with a decimal comma, rebuilt there so that its
 * values are also made under that locale. Referenced texts are not copied, so the strings they
 * point at have to outlive the values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeValue.h"
#include "testsupport/src/CommaDecimalLocale.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// The two refusals mean different things: InvalidArgument for a kind that does not convert at all,
// OutOfRange for a number that does not fit the wanted type.
enum class Thrown
{
    None,
    InvalidArgument,
    OutOfRange,
};

// What one call did. The default state, None with an empty text, stands for a call that returned
// normally.
struct Outcome
{
    Thrown mThrown = Thrown::None;
    std::string mText;
};

// Turns a throw into data, copying the message before the exception is gone. The two caught types
// are siblings, so the order of the handlers is free. Any other exception passes through and fails
// the test that made the call.
Outcome Run(const std::function<void()>& inCall)
{
    try
    {
        inCall();
    }
    catch (const std::out_of_range& e)
    {
        return {Thrown::OutOfRange, e.what()};
    }
    catch (const std::invalid_argument& e)
    {
        return {Thrown::InvalidArgument, e.what()};
    }
    return {};
}

// At namespace scope because the table's reference points here and its calls run after
// RefusalTable has returned; a local string would be gone by then. It spells "true" to show that
// even such a text is not read as a bool.
const std::string kOwnedTrue = "true";

// One refused call with the exception and the full message it must give. The label only identifies
// the row in a failure.
struct RefusalCase
{
    const char* mLabel;
    std::function<void()> mCall;
    Thrown mThrown;
    std::string mText;
};

// Uses non-fatal checks, so one wrong row does not hide the others. A call that wrongly succeeds
// fails both of them, with None and an empty text.
void CheckRefusals(const std::vector<RefusalCase>& inCases)
{
    for (const RefusalCase& c : inCases)
    {
        const Outcome outcome = Run(c.mCall);
        EXPECT_EQ(outcome.mThrown, c.mThrown) << c.mLabel;
        EXPECT_EQ(outcome.mText, c.mText) << c.mLabel;
    }
}

std::vector<RefusalCase> RefusalTable()
{
    // The calls outlive these locals, which is why the lambdas below capture by value. Capturing
    // by reference would leave them with dangling values.
    const AttributeValue text(std::string("abc"));
    const AttributeValue reference = AttributeValue::Reference(kOwnedTrue);
    const AttributeValue black(juce::Colour(0xFF000000u));
    using T = Thrown;
    const T inv = T::InvalidArgument;
    const T oor = T::OutOfRange;
    // Many range rows sit just past a limit: 2^63 for int64, 2^31 and -2^31-1 for int, 2^32 for
    // unsigned, 2^64 for uint64. -0.5 is refused as a uint64 although cutting its fraction would
    // give 0, so the sign counts before truncation. The narrow conversions can report the wide
    // step: -1 to unsigned fails as "uint64", and 1e10 to int is printed without decimals, already
    // a whole number. 1e39 prints as the nearest double, hence its long run of digits.
    return {
        {"string to bool", [=] { (void)text.AsBool(); }, inv,
         "std::string attribute 'abc' can't convert to bool."},
        {"reference to bool", [=] { (void)reference.AsBool(); }, inv,
         "std::string attribute 'true' can't convert to bool."},
        {"colour to bool", [=] { (void)black.AsBool(); }, inv,
         "Colour attribute 'FF000000' can't convert to bool"},
        {"string to int64", [=] { (void)text.AsInt64(); }, inv,
         "std::string attribute 'abc' can't implicitly convert to int. Use ToInt()"},
        // A referenced text gives the same texts as an owned one.
        {"reference to int", [=] { (void)reference.AsInt(); }, inv,
         "std::string attribute 'true' can't implicitly convert to int. Use ToInt()"},
        {"reference to uint64", [=] { (void)reference.AsUInt64(); }, inv,
         "std::string attribute 'true' can't implicitly convert to unsigned. Use ToUnsigned()"},
        {"string to unsigned", [=] { (void)text.AsUnsigned(); }, inv,
         "std::string attribute 'abc' can't implicitly convert to unsigned. Use ToUnsigned()"},
        {"colour to int", [=] { (void)black.AsInt(); }, inv,
         "Colour attribute 'FF000000' can't convert to int"},
        {"colour to unsigned", [=] { (void)black.AsUnsigned(); }, inv,
         "Colour attribute 'FF000000' can't convert to int"},
        {"string to double", [=] { (void)text.AsDouble(); }, inv,
         "std::string attribute 'abc' can't implicitly convert to double. Use ToDouble()"},
        {"reference to float", [=] { (void)reference.AsFloat(); }, inv,
         "std::string attribute 'true' can't implicitly convert to double. Use ToDouble()"},
        {"colour to double", [=] { (void)black.AsFloat(); }, inv,
         "Colour attribute 'FF000000' can't convert to double"},
        {"bool to string", [] { (void)AttributeValue(true).AsString(); }, inv,
         "Number attribute '1' can't implicitly convert to string. Use ToString()."},
        {"int to string", [] { (void)AttributeValue(int64_t{-7}).AsStringView(); }, inv,
         "Number attribute '-7' can't implicitly convert to string. Use ToString()."},
        {"unsigned to string", [] { (void)AttributeValue(uint64_t{7}).AsString(); }, inv,
         "Number attribute '7' can't implicitly convert to string. Use ToString()."},
        {"double to string", [] { (void)AttributeValue(2.5).AsString(); }, inv,
         "Number attribute '2.500000' can't implicitly convert to string. Use ToString()."},
        {"colour to string", [=] { (void)black.AsString(); }, inv,
         "Colour attribute 'FF000000' can't implicitly convert to string. Use ToString()."},
        {"bool to colour", [] { (void)AttributeValue(false).AsColour(); }, inv,
         "Number attribute '0' can't convert to juce::Colour."},
        {"double to colour", [] { (void)AttributeValue(-0.25).AsColour(); }, inv,
         "Number attribute '-0.250000' can't convert to juce::Colour."},
        {"string to colour", [=] { (void)text.AsColour(); }, inv,
         "std::string attribute 'abc' can't implicitly convert to Colour. Use ToColour()"},
        {"2^63 unsigned to int64", [] { (void)AttributeValue(uint64_t{1} << 63).AsInt64(); }, oor,
         "Attribute value '9223372036854775808' doesn't fit in an int64."},
        {"1e19 to int64", [] { (void)AttributeValue(1e19).AsInt64(); }, oor,
         "Attribute value '10000000000000000000.000000' doesn't fit in an int64."},
        {"2^63 double to int64", [] { (void)AttributeValue(9223372036854775808.0).AsInt64(); }, oor,
         "Attribute value '9223372036854775808.000000' doesn't fit in an int64."},
        {"NaN to int64",
         [] { (void)AttributeValue(std::numeric_limits<double>::quiet_NaN()).AsInt64(); }, oor,
         "Attribute value 'nan' doesn't fit in an int64."},
        {"-1 to unsigned", [] { (void)AttributeValue(int64_t{-1}).AsUnsigned(); }, oor,
         "Attribute value '-1' doesn't fit in an uint64."},
        {"2^64 double to uint64", [] { (void)AttributeValue(18446744073709551616.0).AsUInt64(); },
         oor, "Attribute value '18446744073709551616.000000' doesn't fit in an uint64."},
        {"-0.5 to uint64", [] { (void)AttributeValue(-0.5).AsUInt64(); }, oor,
         "Attribute value '-0.500000' doesn't fit in an uint64."},
        {"2^31 to int", [] { (void)AttributeValue(int64_t{2147483648}).AsInt(); }, oor,
         "Attribute value '2147483648' doesn't fit in an int."},
        {"-2^31-1 to int", [] { (void)AttributeValue(int64_t{-2147483649}).AsInt(); }, oor,
         "Attribute value '-2147483649' doesn't fit in an int."},
        {"1e10 to int", [] { (void)AttributeValue(1e10).AsInt(); }, oor,
         "Attribute value '10000000000' doesn't fit in an int."},
        {"2^32 to unsigned", [] { (void)AttributeValue(uint64_t{4294967296}).AsUnsigned(); }, oor,
         "Attribute value '4294967296' doesn't fit in an unsigned."},
        {"1e39 to float", [] { (void)AttributeValue(1e39).AsFloat(); }, oor,
         "Attribute value '999999999999999939709166371603178586112.000000' doesn't fit in a "
         "float."},
        {"-inf to float",
         [] { (void)AttributeValue(-std::numeric_limits<double>::infinity()).AsFloat(); }, oor,
         "Attribute value '-inf' doesn't fit in a float."},
        {"NaN to float",
         [] { (void)AttributeValue(std::numeric_limits<double>::quiet_NaN()).AsFloat(); }, oor,
         "Attribute value 'nan' doesn't fit in a float."},
    };
}

// Compares whole messages, so rewording one in AttributeValue, even its final full stop, means
// changing the table too.
TEST(AttributeValue, RefusalsCarryTheExactTexts)
{
    CheckRefusals(RefusalTable());
}

TEST(AttributeValue, RefusalTextsIgnoreTheNumericLocale)
{
    ::Talvesk::Test::ScopedCommaDecimalLocale comma;
    // Fatal if the comma locale is not in force, since the check below would then only repeat the
    // previous test.
    ASSERT_TRUE(::Talvesk::Test::ScopedCommaDecimalLocale::IsActive());
    // The expected texts are literals with a point. A number formatted through the C locale would
    // give '2,500000' for 2.5 and fail here.
    CheckRefusals(RefusalTable());
}

TEST(AttributeValue, ConversionsThatSucceed)
{
    // Fractions are cut toward zero, so -3.9 gives -3 where rounding down would give -4.
    EXPECT_EQ(AttributeValue(3.9).AsInt64(), 3);
    EXPECT_EQ(AttributeValue(-3.9).AsInt64(), -3);
    EXPECT_EQ(AttributeValue(-3.7).AsInt(), -3);
    EXPECT_EQ(AttributeValue(36.0).AsInt(), 36);
    // From here on come the last values that fit, the counterparts of the refused ones: -2^31 and
    // 2^31-1 for int, 2^63-1 for int64, 2^32-1 for unsigned.
    EXPECT_EQ(AttributeValue(int64_t{-2147483648}).AsInt(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(AttributeValue(int64_t{2147483647}).AsInt(), 2147483647);
    EXPECT_EQ(AttributeValue(uint64_t{9223372036854775807u}).AsInt64(),
              std::numeric_limits<int64_t>::max());
    EXPECT_EQ(AttributeValue(uint64_t{4294967295u}).AsUnsigned(), 4294967295u);
    // 2^64 - 2048, the largest double below 2^64: doubles of this size are 2048 apart, so the next
    // one up is the refused 2^64.
    EXPECT_EQ(AttributeValue(18446744073709549568.0).AsUInt64(), 18446744073709549568u);
    EXPECT_EQ(AttributeValue(true).AsInt64(), 1);
    EXPECT_EQ(AttributeValue(true).AsUInt64(), 1u);
    EXPECT_EQ(AttributeValue(true).AsDouble(), 1.0);
    EXPECT_EQ(AttributeValue(false).AsDouble(), 0.0);
    // 2^64 - 1 has no exact double and rounds up to 2^64. Going to double may lose precision
    // without being refused, and this result would no longer convert back to uint64.
    EXPECT_EQ(AttributeValue(uint64_t{18446744073709551615u}).AsDouble(), 18446744073709551616.0);
    EXPECT_EQ(AttributeValue(3.0e38).AsFloat(), 3.0e38f);
    // The test is against zero, not on the truncated number, which would be 0 here.
    EXPECT_TRUE(AttributeValue(0.5).AsBool());
    EXPECT_FALSE(AttributeValue(0.0).AsBool());
    // NaN has to be handled on purpose: the plain C++ conversion to bool gives true for it, as NaN
    // is not equal to zero.
    EXPECT_FALSE(AttributeValue(std::numeric_limits<double>::quiet_NaN()).AsBool());
    EXPECT_TRUE(AttributeValue(int64_t{-1}).AsBool());
    EXPECT_TRUE(AttributeValue(uint64_t{2}).AsBool());
    EXPECT_EQ(AttributeValue(juce::Colour(0xFF000000u)).AsColour().getARGB(), 0xFF000000u);

    // A referenced text is the referenced string itself, no copy.
    std::string owner = "knob";
    // Comparing addresses, not contents, proves that no copy is made. It also means that owner
    // must stay alive and in place for as long as the reference is used.
    const AttributeValue reference = AttributeValue::Reference(owner);
    EXPECT_EQ(&reference.AsString(), &owner);
    EXPECT_EQ(reference.AsStringView().data(), owner.data());
    // Index() is pinned to 5 for a referenced text, while Type() reports String for referenced and
    // owned texts alike.
    EXPECT_EQ(reference.Index(), 5u);
    EXPECT_EQ(reference.Type(), AttributeType::String);
    EXPECT_EQ(AttributeValue(std::string("x")).Type(), AttributeType::String);
    EXPECT_EQ(AttributeValue(juce::Colour()).Type(), AttributeType::Colour);
    // A float is kept as a Double; it has no kind of its own.
    EXPECT_EQ(AttributeValue(1.5f).Type(), AttributeType::Double);
}

TEST(AttributeValue, EqualityConvertsTheOtherValueToThisKind)
{
    // Referenced and owned texts compare by content in both directions, with case counting.
    const std::string text = "same";
    EXPECT_TRUE(AttributeValue(std::string("same")) == AttributeValue::Reference(text));
    EXPECT_TRUE(AttributeValue::Reference(text) == AttributeValue(std::string("same")));
    EXPECT_FALSE(AttributeValue(std::string("Same")) == AttributeValue::Reference(text));
    // The right side is converted first: 3.9 becomes 3 and matches. The comparison is therefore
    // not symmetric; with the sides swapped, 3 becomes 3.0 and differs from 3.9.
    EXPECT_TRUE(AttributeValue(int64_t{3}) == AttributeValue(3.9));
    // 5 becomes true on its way to the left side's kind, so any nonzero number would match here.
    EXPECT_TRUE(AttributeValue(true) == AttributeValue(int64_t{5}));
    EXPECT_TRUE(AttributeValue(2.0) == AttributeValue(uint64_t{2}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN differs even from itself, so code that compares old and new values to detect a change
    // would see one each time.
    EXPECT_FALSE(AttributeValue(nan) == AttributeValue(nan));
    EXPECT_TRUE(AttributeValue(juce::Colour(0x80102030u)) == AttributeValue(juce::Colour(0x80102030u)));
    // Only the alpha byte differs, 0x80 against 0x81, so transparency takes part in the
    // comparison.
    EXPECT_FALSE(AttributeValue(juce::Colour(0x80102030u)) == AttributeValue(juce::Colour(0x81102030u)));
    // Values of kinds that do not convert are not comparable.
    EXPECT_THROW((void)(AttributeValue(int64_t{1}) == AttributeValue(std::string("1"))),
                 std::invalid_argument);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
