// Curves built from type codes and from the mapping names of the descriptions, with their
// error texts.
#include <gtest/gtest.h>

#include <string>

#include "basictools/exception/CException.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/tests/math/mapping/MappingTestSupport.h"

namespace Talvesk::MappingTools
{
namespace
{
using Kind = PotardMappingVariant::Kind;
using MappingTest::ExpectThrowWithMessage;

// The fixed end of the message, placed after the mapping name and before the throw site. It is
// compared character by character, so any change of wording in the parser has to be repeated here.
const std::string kMalformedTail =
    " - Expected: Type(Order,Center), where order is a float and type can be "
    "X,InvX,Exp,BipolarExp,BipolarX";

TEST(MappingTypeCodes, EveryTypeCodeBuildsItsKind)
{
    // mShape and mSecond are the answers expected from GetShape and GetSecondParameter, with 0 for
    // a curve that does not keep that parameter.
    struct Expected
    {
        PotardMappingType mType;
        Kind mKind;
        float mShape;
        float mSecond;
    };
    // Each code is built with the same arguments, 2.5 and 0.25, so a 0 in a row proves that the
    // curve drops the argument. Codes 0 and 1 both give the straight line, and code 8 reports its
    // fixed rate 4.4294891 instead of 2.5.
    for (const Expected& e :
         {Expected{0, Kind::eKindLinear, 0, 0}, Expected{1, Kind::eKindLinear, 0, 0},
          Expected{2, Kind::eKindPolynomial, 2.5f, 0},
          Expected{3, Kind::eKindInvPolynomial, 2.5f, 0},
          Expected{4, Kind::eKindExponential, 2.5f, 0}, Expected{5, Kind::eKindBipolarExp, 2.5f, 0},
          Expected{6, Kind::eKindBipolarPolynomial, 2.5f, 0},
          Expected{7, Kind::eKindBipolarVariableCenterInvPow, 2.5f, 0.25f},
          Expected{8, Kind::eKindExponential, 4.4294891f, 0},
          Expected{9, Kind::eKindEnveloppeTime, 0, 0}, Expected{10, Kind::eKindMixerTime, 0, 0},
          Expected{11, Kind::eKindVuMeter, 0, 0}, Expected{12, Kind::eKindHarmonic, 2.5f, 0},
          Expected{13, Kind::eKindReverse, 0, 0},
          Expected{14, Kind::eKindPiecewiseLinear, 2.5f, 0}})
    {
        const PotardMappingVariant curve = PotardMappingUtils::CreateMapping(e.mType, 2.5f, 0.25f);
        EXPECT_EQ(curve.GetKind(), e.mKind) << "type " << e.mType;
        // An assertion that ends the test, because the lines below dereference the pointer.
        ASSERT_NE(curve.Get(), nullptr);
        EXPECT_FLOAT_EQ(curve.Get()->GetShape(), e.mShape) << "type " << e.mType;
        EXPECT_FLOAT_EQ(curve.Get()->GetSecondParameter(), e.mSecond) << "type " << e.mType;
    }
    // Code 15 cannot share the arguments above: 2.5 and 0.25 would be a range whose maximum lies
    // below its minimum, which throws.
    const auto reciprocal = PotardMappingUtils::CreateMapping(15, 2.f, 8.f);
    EXPECT_EQ(reciprocal.GetKind(), Kind::eKindInverse);
    EXPECT_FLOAT_EQ(reciprocal.Get()->GetSecondParameter(), 8.f);
    const auto semitones = PotardMappingUtils::CreateMapping(16, 100.f, 13.f);
    EXPECT_EQ(semitones.GetKind(), Kind::eKindSemiToneToFreq);
    EXPECT_FLOAT_EQ(semitones.Get()->GetSecondParameter(), 13.f);
    // The exponential scale is 1 / (e^a - 1).
    const auto exp = PotardMappingUtils::CreateMapping(4, 3.f, 0.f);
    // The static_cast is unchecked and holds only because code 4 builds an
    // ExponentialPotardMapping. For rate 3 the scale is 1 / 19.0855, about 0.0524.
    EXPECT_NEAR(static_cast<const ExponentialPotardMapping*>(exp.Get())->GetScale(),
                1.0 / (std::exp(3.0) - 1.0), 1e-7);
    // The arguments 1 and 1 must have no effect: a rate of 1 would give a scale of about 0.582,
    // far from the fixed one expected below.
    const auto potA = PotardMappingUtils::CreateMapping(8, 1.f, 1.f);
    EXPECT_FLOAT_EQ(static_cast<const ExponentialPotardMapping*>(potA.Get())->GetScale(),
                    0.012064393f);
}

TEST(MappingTypeCodes, Errors)
{
    // 17 is the first value after the last known code, and 0xffffffff is the largest 32-bit value,
    // which is also what -1 turns into when converted to unsigned.
    for (PotardMappingType type : {17u, 18u, 1000u, 0xffffffffu})
        ExpectThrowWithMessage<CException>([type]
                                           { PotardMappingUtils::CreateMapping(type, 1, 1); },
                                           "Potard Mapping not found.", true);
    // Both bounds are positive, so only the check of their order can reject this pair.
    ExpectThrowWithMessage<CException>([] { PotardMappingUtils::CreateMapping(15, 1.f, 0.5f); },
                                       "Max value must be bigger than min value", true);
    // The bounds are in order but enclose 0, where the reciprocal has no value.
    ExpectThrowWithMessage<CException>([] { PotardMappingUtils::CreateMapping(15, -1.f, 1.f); },
                                       "Inverse Mapping range should not cross 0 value", true);
}

TEST(MappingNames, StripAndParseArguments)
{
    EXPECT_EQ(PotardMappingUtils::StripArguments("Exp(3)"), "Exp");
    EXPECT_EQ(PotardMappingUtils::StripArguments("linear"), "linear");
    // The cut is made at the last opening bracket, so the first pair stays part of the name.
    EXPECT_EQ(PotardMappingUtils::StripArguments("A(1)(2)"), "A(1)");
    // No closing bracket is needed for stripping, although parsing the arguments of the same text
    // fails.
    EXPECT_EQ(PotardMappingUtils::StripArguments("Exp("), "Exp");

    struct Parsed
    {
        const char* mName;
        float mA;
        float mB;
    };
    // A missing first argument becomes 1 and a missing second one 0.5. With three arguments the
    // first and the last count, so (1,2,3) gives 1 and 3. Text after a number is ignored: "2dB"
    // reads as 2, and "0x10" stops at the x and reads as 0. A square bracket is accepted as the
    // closing character.
    for (const Parsed& p :
         {Parsed{"Exp", 1.f, 0.5f}, Parsed{"Exp(3)", 3.f, 0.5f}, Parsed{"X(1,2,3)", 1.f, 3.f},
          Parsed{"X( 2 , 0.25)", 2.f, 0.25f}, Parsed{"X(2dB)", 2.f, 0.5f},
          Parsed{"X(-1.5e1)", -15.f, 0.5f}, Parsed{"X(+.5)", 0.5f, 0.5f}, Parsed{"X(3]", 3.f, 0.5f},
          Parsed{"X(0x10)", 0.f, 0.5f}, Parsed{"BipolarVariableCenterInvPow(2,0.3)", 2.f, 0.3f}})
    {
        // Neither a default nor an expected result, so an output that ParseArguments left
        // unwritten fails the comparison.
        float a = -99.f;
        float b = -99.f;
        PotardMappingUtils::ParseArguments(p.mName, a, b);
        EXPECT_FLOAT_EQ(a, p.mA) << p.mName;
        EXPECT_FLOAT_EQ(b, p.mB) << p.mName;
    }
}

TEST(MappingNames, MalformedArguments)
{
    // Covers lists that are empty or unclosed, a comma with one side missing, a sign or point
    // without digits, and numbers that are not finite, including 1e999, which overflows. "Foo(x)"
    // reports its arguments, not its unknown name, so parsing comes before that name is refused.
    for (const char* name : {"Exp(oops)", "Exp(", "Exp()", "Exp(3", "X(1,)", "X(,2)", "X(nan)",
                             "X(inf)", "X(1e999)", "Foo(x)", "X(-)", "X(.)"})
    {
        // The message quotes the whole name with its arguments, not the stripped form.
        ExpectThrowWithMessage<CException>(
            [name] { PotardMappingUtils::CreateMappingFromName(name); },
            std::string("Not well formed mapping tag ") + name + kMalformedTail, true);
    }
}

TEST(MappingNames, BuildTheirCurves)
{
    struct Named
    {
        const char* mName;
        Kind mKind;
        float mShape;
        float mSecond;
    };
    // Names of curves without parameters ignore whatever follows the bracket, so "PotA(oops)" and
    // "MixerTime(" build normally although the parser would refuse such text. "Exp" gets the
    // default rate 1, and "BipolarVariableCenterInvPow(2)" gets the default centre 0.5.
    for (const Named& n :
         {Named{"linear", Kind::eKindLinear, 0, 0},
          Named{"linear(3)", Kind::eKindLinear, 0, 0},
          Named{"reverse", Kind::eKindReverse, 0, 0},
          Named{"X(2)", Kind::eKindPolynomial, 2, 0},
          Named{"InvX(3)", Kind::eKindInvPolynomial, 3, 0},
          Named{"Exp", Kind::eKindExponential, 1, 0},
          Named{"Exp(3)", Kind::eKindExponential, 3, 0},
          Named{"BipolarExp(2)", Kind::eKindBipolarExp, 2, 0},
          Named{"BipolarX(3)", Kind::eKindBipolarPolynomial, 3, 0},
          Named{"BipolarVariableCenterInvPow(2,0.3)", Kind::eKindBipolarVariableCenterInvPow, 2,
                0.3f},
          Named{"BipolarVariableCenterInvPow(2)", Kind::eKindBipolarVariableCenterInvPow, 2, 0.5f},
          Named{"PotA", Kind::eKindExponential, 4.4294891f, 0},
          Named{"PotA(oops)", Kind::eKindExponential, 4.4294891f, 0},
          Named{"EnveloppeTime", Kind::eKindEnveloppeTime, 0, 0},
          Named{"MixerTime(", Kind::eKindMixerTime, 0, 0},
          Named{"VuMeter", Kind::eKindVuMeter, 0, 0},
          Named{"Harmonic(4)", Kind::eKindHarmonic, 4, 0},
          Named{"PiecewiseLinear(0.2)", Kind::eKindPiecewiseLinear, 0.2f, 0},
          Named{"Inverse(2,8)", Kind::eKindInverse, 2, 8},
          Named{"StToFreq(100,13)", Kind::eKindSemiToneToFreq, 100, 13}})
    {
        const PotardMappingVariant curve = PotardMappingUtils::CreateMappingFromName(n.mName);
        EXPECT_EQ(curve.GetKind(), n.mKind) << n.mName;
        // Stops before the two dereferences below if no curve was built.
        ASSERT_NE(curve.Get(), nullptr) << n.mName;
        EXPECT_FLOAT_EQ(curve.Get()->GetShape(), n.mShape) << n.mName;
        EXPECT_FLOAT_EQ(curve.Get()->GetSecondParameter(), n.mSecond) << n.mName;
    }
}

TEST(MappingNames, UnknownNamesAndCase)
{
    // Lookup is case sensitive, so "exp(3)" and "Linear" are unknown, and an empty name is refused
    // too. "Foo(2)" has valid arguments and therefore gets as far as the unknown-name error, which
    // quotes it in full.
    for (const char* name : {"Foo", "Foo(2)", "exp(3)", "Linear", "EXP", ""})
        ExpectThrowWithMessage<CException>([name]
                                           { PotardMappingUtils::CreateMappingFromName(name); },
                                           std::string("Potard Mapping not found ") + name, true);
    // Without arguments "Inverse" gets (1, 0.5), which the reciprocal curve rejects.
    ExpectThrowWithMessage<CException>([] { PotardMappingUtils::CreateMappingFromName("Inverse"); },
                                       "Max value must be bigger than min value", true);
}
} // namespace
} // namespace Talvesk::MappingTools
