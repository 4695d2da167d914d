// The one attribute reader every element uses: node over style, constants, the limits of the
// numeric reads, absent attributes giving nothing and Read keeping what was there.
#include <gtest/gtest.h>

#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/tests/graphics/Drawables/DrawableTestSupport.h"

namespace Talvesk::JuceTalveskLib::Test
{
namespace
{
class DrawableXmlReader : public ::testing::Test
{
protected:
    DrawableXmlReader()
    {
        mShared.SetSyntaxVersion(2);
        mShared.AddDoubleConstant("ON", 1.0, false);
        mShared.AddDoubleConstant("HALF", 0.5, false);
        mShared.AddStringConstant("WORD", "hello", false);
    }
    DrawableXml::Reader Over(const XmlNode& inNode, const XmlNode* inStyle = nullptr) const
    {
        return DrawableXml::Reader(inNode.Get(), inStyle != nullptr ? inStyle->Get() : nullptr,
                                   mShared);
    }

    BasicShared mShared;
};
} // namespace

TEST_F(DrawableXmlReader, NodeBeforeStyleAndAbsentGivesNothing)
{
    const XmlNode node(R"(<n a="1" t="${WORD} x"/>)");
    const XmlNode style(R"(<s a="2" b="3" hover-c="4"/>)");
    const auto read = Over(node, &style);
    EXPECT_EQ(read.Int("a"), 1);
    EXPECT_EQ(read.Int("b"), 3);
    EXPECT_FALSE(read.Int("c").has_value());
    EXPECT_FALSE(read.Float("c").has_value());
    EXPECT_FALSE(read.Bool("c").has_value());
    EXPECT_FALSE(read.Colour("c").has_value());
    EXPECT_FALSE(read.Text("c").has_value());
    EXPECT_TRUE(read.Has("b"));
    EXPECT_FALSE(read.Has("c"));
    EXPECT_TRUE(read.HasPrefix("hover-"));
    EXPECT_FALSE(read.HasPrefix("disable-"));
    EXPECT_EQ(read.Raw("t"), "${WORD} x");
    EXPECT_EQ(read.Text("t"), "hello x");
    EXPECT_EQ(read.NodeName(), "n");
}

TEST_F(DrawableXmlReader, TypedValues)
{
    const XmlNode node(R"(<n f="${HALF} * 3" i="7.9" neg="-2.5" b0="0" b1="true" bc="${ON}"
                           c="#ff8000"/>)");
    const auto read = Over(node);
    EXPECT_FLOAT_EQ(*read.Float("f"), 1.5f);
    EXPECT_EQ(read.Int("i"), 7); // fraction dropped
    EXPECT_EQ(read.Int("neg"), -2);
    EXPECT_EQ(read.Bool("b0"), false);
    EXPECT_EQ(read.Bool("b1"), true);
    EXPECT_EQ(read.Bool("bc"), true); // one whole ${NAME} of a number
    EXPECT_EQ(read.Colour("c")->getARGB(), 0xFFFF8000u);
}

TEST_F(DrawableXmlReader, LimitsAllowTheMaximumAndRefuseAbove)
{
    const XmlNode node(R"(<n at="360" above="360.5"/>)");
    const auto read = Over(node);
    EXPECT_FLOAT_EQ(*read.Float("at", 360.0f), 360.0f);
    EXPECT_EQ(read.Int("at", 360), 360);
    EXPECT_TRUE(
        StartsWith(ErrorOf([&] { (void)read.Float("above", 360.0f); }), "attribute above too big"));
    EXPECT_TRUE(
        StartsWith(ErrorOf([&] { (void)read.Int("above", 359); }), "attribute above too big"));
}

TEST_F(DrawableXmlReader, ReadKeepsTheValueOfAnAbsentAttribute)
{
    const XmlNode node(R"(<n b="1" f="2.5" i="4" c="#00ff00" t="${WORD}"/>)");
    const auto read = Over(node);
    bool flag = false;
    float number = -1.0f;
    int32_t whole = -1;
    juce::Colour colour(0x12345678u);
    std::string text = "kept";
    for (const char* suffix : {"-absent", ""})
    {
        const std::string s(suffix);
        read.Read("b" + s, flag);
        read.Read("f" + s, number);
        read.Read("i" + s, whole);
        read.Read("c" + s, colour);
        read.Read("t" + s, text);
        if (!s.empty())
        {
            EXPECT_FALSE(flag);
            EXPECT_FLOAT_EQ(number, -1.0f);
            EXPECT_EQ(whole, -1);
            EXPECT_EQ(colour.getARGB(), 0x12345678u);
            EXPECT_EQ(text, "kept");
        }
    }
    EXPECT_TRUE(flag);
    EXPECT_FLOAT_EQ(number, 2.5f);
    EXPECT_EQ(whole, 4);
    EXPECT_EQ(colour.getARGB(), 0xFF00FF00u);
    EXPECT_EQ(text, "hello");
}
} // namespace Talvesk::JuceTalveskLib::Test
