#include <gtest/gtest.h>

#include "jucetalvesklib/src/actions/DiscreteParamConverter.h"
#include "jucetalvesklib/tests/actions/ActionTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ActionTest::Call;
using ActionTest::ErrorOf;
using ActionTest::HasSlot;
using Strings = std::vector<std::string>;

class ConverterTest : public ::testing::Test
{
protected:
    ConverterTest() : mOut(mContext.AddReceiver("out")) {}
    DiscreteSignalConverter& Signal(const std::string& inXml, const std::string& inSlot = {})
    {
        const auto& node = mContext.Node(inXml);
        mConverters.push_back(
            DiscreteSignalConverter::Create(node, "conv", node.name(), mContext.mShared));
        if (!inSlot.empty())
        {
            EXPECT_TRUE(mConverters.back()->ConnectOutput(mOut, inSlot));
        }
        return *mConverters.back();
    }
    DiscreteParamConverter& Param(const std::string& inXml, const std::string& inSlot)
    {
        mParams.push_back(DiscreteParamConverter::Create(mContext.Node(inXml), "conv", mContext.mShared));
        EXPECT_TRUE(mParams.back()->ConnectOutput(mOut, inSlot));
        return *mParams.back();
    }
    ActionTest::Context mContext;
    ActionTest::Receiver& mOut;
    std::vector<std::unique_ptr<DiscreteSignalConverter>> mConverters;
    std::vector<std::unique_ptr<DiscreteParamConverter>> mParams;
};

struct KindCase
{
    const char* mType;
    const char* mChild;
    const char* mSlot;
    const char* mSent;
};

class ConverterKindTest : public ConverterTest, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(ConverterKindTest, EmitsTheEntryOnTheSignalOfItsKind)
{
    const KindCase& c = GetParam();
    DiscreteSignalConverter& converter =
        Signal(std::string("<discrete_signal_converter type='") + c.mType + "'><child ignore='1'/><child " +
                   c.mChild + "/></discrete_signal_converter>",
               c.mSlot);
    for (int index : {0, 1, 2, -1})
        converter.Convert(index);
    EXPECT_EQ(mOut.Take(), Strings{c.mSent});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConverterKindTest,
    ::testing::Values(KindCase{"string", "string='low'", "Str", "Str(low)"},
                      KindCase{"color", "color='#FF102030'", "Str", "Str(FF102030)"},
                      KindCase{"int", "int='7.9'", "Int", "Int(7)"},
                      KindCase{"double", "double='0.25'", "Dbl", "Dbl(0.25)"},
                      KindCase{"string_int", "string='s' int='-2'", "StrInt", "StrInt(s,-2)"},
                      KindCase{"int_int", "int1='1' int2='2'", "IntInt", "IntInt(1,2)"},
                      KindCase{"double_double", "double1='1.5' double2='2'", "DblDbl", "DblDbl(1.5,2)"},
                      KindCase{"gradient", "gradient='FF000000'", "Str", "Str(FF000000)"}),
    [](const auto& inInfo) { return std::string(inInfo.param.mType); });

TEST_F(ConverterTest, AStringListWithoutEntriesEmitsTheIndexAndOtherKindsNothing)
{
    DiscreteSignalConverter& text = Signal("<discrete_signal_converter type='string'/>", "Str");
    Call<void(int)>(text, "Convert", -3);
    Call<void(int)>(text, "Convert", 12);
    EXPECT_EQ(mOut.Take(), (Strings{"Str(-3)", "Str(12)"}));
    Signal("<discrete_signal_converter type='int'/>", "Int").Convert(0);
    EXPECT_TRUE(mOut.Take().empty());
}

TEST_F(ConverterTest, ConvertVoidChangeChildValueAndSetDisabled)
{
    DiscreteSignalConverter& c = Signal("<discrete_signal_converter type='int'><child int='10'/>"
                                        "<child ignore='true'/><child int='30'/></discrete_signal_converter>",
                                        "Int");
    Call<void()>(c, "ConvertVoid");
    EXPECT_EQ(mOut.Take(), (Strings{"Int(10)", "Int(30)"}));
    Call<void(int, int)>(c, "ChangeChildValue", 99, 2);
    Call<void(int, int)>(c, "ChangeChildValue", 5, 3);
    Call<void(int, int)>(c, "ChangeChildValue", 5, -1);
    Call<void(int)>(c, "SetDisabled", 1);
    Call<void()>(c, "ConvertVoid");
    EXPECT_TRUE(mOut.Take().empty());
    Call<void(int)>(c, "SetDisabled", 0);
    Call<void()>(c, "ConvertVoid");
    EXPECT_EQ(mOut.Take(), (Strings{"Int(10)", "Int(99)"}));
    Call<void(int)>(c, "SetDisabled", -4);
    c.Convert(0);
    EXPECT_EQ(mOut.Take(), Strings{"Int(10)"});
    EXPECT_FALSE(HasSlot(Signal("<discrete_signal_converter type='double'/>"), "ChangeChildValue"));
}

TEST_F(ConverterTest, TheConstantFormEmitsWhenConnected)
{
    const std::string two = "<child string='a'/><child string='b'/></discrete_constant_converter>";
    Signal("<discrete_constant_converter type='string' constant='1.7'>" + two, "Str");
    EXPECT_EQ(mOut.Take(), Strings{"Str(b)"});
    Signal("<discrete_constant_converter type='string' constant='2'>" + two, "Str");
    EXPECT_TRUE(mOut.Take().empty());
    EXPECT_EQ(ErrorOf([&] { Signal("<discrete_constant_converter type='string' constant='-1'>" + two); }),
              "conv: attribute constant must be positive.");
    EXPECT_EQ(ErrorOf([&] { Signal("<discrete_constant_converter type='string' constant='3'>" + two); }),
              "attribute constant too big: 3 (max 2)");
}

TEST_F(ConverterTest, TheParameterFormReadsAndWritesIndexes)
{
    mContext.mGenerator.mItems[1] = {"a", "b", "c", "d"};
    DiscreteParamConverter& ints = Param("<discrete_param_converter type='int' param='P1'/>", "Int");
    ActionTest::Parameter& p = mContext.mGenerator.Latest(1);
    for (float value : {1.0f, 0.5f, 0.0f})
    {
        p.mValue = value;
        ints.UpdateViewFromModel(1);
    }
    EXPECT_EQ(mOut.Take(), (Strings{"Int(3)", "Int(2)", "Int(0)"}));
    ints.onAllGUILoaded();
    EXPECT_EQ(mOut.Take(), Strings{"Int(0)"});

    DiscreteParamConverter& names =
        Param("<discrete_param_converter type='string' param='P1' signal_on_param_changed='false'/>", "Str");
    mContext.mGenerator.Latest(1).mValue = 0.3f;
    names.onAllGUILoaded();
    names.UpdateViewFromModel(1);
    EXPECT_TRUE(mOut.Take().empty());
    Call<void()>(names, "ConvertAndSignalParam");
    EXPECT_EQ(mOut.Take(), Strings{"Str(b)"});

    mContext.mGenerator.mItems[2] = {"off", "on"};
    DiscreteParamConverter& two = Param("<discrete_param_converter type='int' param='P2'/>", "Int");
    mContext.mGenerator.mCalls.clear();
    Call<void()>(two, "SetParamValue_1");
    Call<void(int)>(two, "SetParamValue", 2);
    Call<void(int)>(two, "SetParamValue", -1);
    EXPECT_FALSE(HasSlot(two, "SetParamValue_2"));
    mContext.mGenerator.mItems[3] = {"only"};
    DiscreteParamConverter& one = Param("<discrete_param_converter type='int' param='P3'/>", "Int");
    Call<void(int)>(one, "SetParamValue", 0);
    EXPECT_EQ(mContext.mGenerator.Writes(), (Strings{"2=1", "3=0"}));
}

TEST_F(ConverterTest, CreationErrors)
{
    EXPECT_EQ(ErrorOf([&] { Signal("<discrete_signal_converter type='long'/>"); }),
              "[discrete_signal_converter] Unknown type long");
    EXPECT_EQ(ErrorOf([&] { Signal("<discrete_signal_converter/>"); }), "Attribute (type) required not defined");
    EXPECT_EQ(ErrorOf([&] { Signal("<discrete_signal_converter type='int_int'><child int1='1'/>"
                                   "</discrete_signal_converter>"); }),
              "Attribute (int2) required not defined");
    EXPECT_EQ(ErrorOf([&] { Signal("<discrete_signal_converter type='int'><child ignore='1' int='2'/>"
                                   "</discrete_signal_converter>"); }),
              "[discrete_signal_converter] ignored child can't have a value.conv");
    mContext.mGenerator.mItems[1] = {"a", "b"};
    EXPECT_EQ(ErrorOf([&] { Param("<discrete_param_converter type='long' param='P1'/>", "Int"); }),
              "[discrete_param_converter] Unknown type long");
    // Three entries for a parameter of two values, and a continuous parameter.
    EXPECT_NE(ErrorOf([&] { Param("<discrete_param_converter type='int' param='P1'><child int='1'/>"
                                  "<child int='2'/><child int='3'/></discrete_param_converter>", "Int"); }),
              "no error");
    EXPECT_NE(ErrorOf([&] { Param("<discrete_param_converter type='int' param='P9'/>", "Int"); }), "no error");
    DeclarativeUI::Signals source;
    EXPECT_EQ(ErrorOf([&] { Signal("<discrete_signal_converter type='int'/>").ConnectInput(source, "Nope"); }),
              "this signal is not registered: Nope");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
