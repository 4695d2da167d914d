// The one attribute reader every element uses: node over style, constants, the limits of the
// numeric reads, absent attributes giving nothing and Read keeping what was there.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// The numeric reads convert the attribute they found, wherever it was (node or style), through
// the reader and the free readers alike, with the limits and messages of the name asked for.
TEST_F(DrawableXmlReader, NumbersFoundOnNodeOrStyleKeepTheirLimitsAndMessages)
{
    const XmlNode node(R"(<n own="${HALF} + 2" big="10^39" nan="0/0" both="1"/>)");
    const XmlNode style(R"(<s styled="-7.75" both="2" huge="3000000000" low="0 - 10^40"/>)");
    const auto read = Over(node, &style);
    struct Case
    {
        const char* mName;
        float mFloat;
        int32_t mInt;
        const char* mError; // of both reads, when they refuse the value
    };
    const Case cases[] = {
        {"own", 2.5f, 2, nullptr},
        {"styled", -7.75f, -7, nullptr},
        {"both", 1.0f, 1, nullptr},
        {"low", std::numeric_limits<float>::lowest(), std::numeric_limits<int32_t>::min(),
         nullptr},
        {"big", 0.0f, 0, "attribute big too big"},
        {"nan", 0.0f, 0, "attribute nan is not a number"},
    };
    for (const Case& c : cases)
    {
        const auto freeFloat = [&]
        { return DrawableXml::Float(c.mName, node.Get(), style.Get(), mShared); };
        const auto freeInt = [&]
        { return DrawableXml::Int(c.mName, node.Get(), style.Get(), mShared); };
        if (c.mError != nullptr)
        {
            EXPECT_TRUE(StartsWith(ErrorOf([&] { (void)read.Float(c.mName); }), c.mError))
                << c.mName;
            EXPECT_TRUE(StartsWith(ErrorOf([&] { (void)read.Int(c.mName); }), c.mError))
                << c.mName;
            EXPECT_TRUE(StartsWith(ErrorOf([&] { (void)freeFloat(); }), c.mError)) << c.mName;
            EXPECT_TRUE(StartsWith(ErrorOf([&] { (void)freeInt(); }), c.mError)) << c.mName;
            continue;
        }
        EXPECT_FLOAT_EQ(*read.Float(c.mName), c.mFloat) << c.mName;
        EXPECT_EQ(read.Int(c.mName), c.mInt) << c.mName;
        EXPECT_FLOAT_EQ(*freeFloat(), c.mFloat) << c.mName;
        EXPECT_EQ(freeInt(), c.mInt) << c.mName;
    }
    // Above the 32-bit range only the integer read refuses, naming the attribute.
    EXPECT_FLOAT_EQ(*read.Float("huge"), 3e9f);
    EXPECT_TRUE(StartsWith(ErrorOf([&] { (void)read.Int("huge"); }),
                           "attribute huge too big: 3000000000 (max 2147483647)"));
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

// Many names on node and style, so that the reader's quick absence check sees its bits shared:
// every present name is still found, node before style, and every absent one gives nothing,
// through the reader and through the free readers while it lives.
TEST_F(DrawableXmlReader, EveryPresentNameIsFoundAmongManyAndAbsentOnesAreNot)
{
    std::string nodeText = "<n";
    std::string styleText = "<s";
    for (int i = 0; i < 300; ++i)
    {
        nodeText += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        styleText += " a" + std::to_string(i + 150) + "=\"-" + std::to_string(i + 150) + "\"";
    }
    const XmlNode node(nodeText + "/>");
    const XmlNode style(styleText + "/>");
    const auto read = Over(node, &style);
    for (int i = 0; i < 450; ++i)
    {
        const std::string name = "a" + std::to_string(i);
        const int32_t expected = i < 300 ? i : -i;
        EXPECT_EQ(read.Int(name), expected) << name;
        EXPECT_EQ(DrawableXml::Int(name, node.Get(), style.Get(), mShared), expected) << name;
        EXPECT_TRUE(DrawableXml::Has(name, node.Get(), style.Get())) << name;
    }
    for (int i = 450; i < 2000; ++i)
    {
        const std::string name = "a" + std::to_string(i);
        EXPECT_EQ(read.Find(name), nullptr) << name;
        EXPECT_FALSE(DrawableXml::Text(name, node.Get(), style.Get()).has_value()) << name;
    }
}

// The free readers ask a live reader only for its own node and style; readers ended in any
// order leave the others answering.
TEST_F(DrawableXmlReader, FreeReadersAndReadersEndedOutOfOrder)
{
    const XmlNode node(R"(<n a="1" t="${WORD}"/>)");
    const XmlNode style(R"(<s b="2"/>)");
    const XmlNode other(R"(<o c="3"/>)");
    auto first = std::make_unique<DrawableXml::Reader>(node.Get(), style.Get(), mShared);
    auto second = std::make_unique<DrawableXml::Reader>(other.Get(), nullptr, mShared);
    auto copy = std::make_unique<DrawableXml::Reader>(*first);
    EXPECT_EQ(DrawableXml::Reader::Live(node.Get(), style.Get()), copy.get());
    // Same node without its style, or with the other as style: not the live reader's pair.
    EXPECT_FALSE(DrawableXml::Has("b", node.Get(), nullptr));
    EXPECT_TRUE(DrawableXml::Has("c", node.Get(), other.Get()));
    EXPECT_EQ(DrawableXml::ExpandedText("t", node.Get(), style.Get(), mShared), "hello");
    EXPECT_EQ(DrawableXml::Int("b", node.Get(), style.Get(), mShared), 2);
    EXPECT_EQ(DrawableXml::Int("c", other.Get(), nullptr, mShared), 3);
    second.reset();
    EXPECT_EQ(DrawableXml::Reader::Live(other.Get(), nullptr), nullptr);
    copy.reset();
    EXPECT_EQ(DrawableXml::Reader::Live(node.Get(), style.Get()), first.get());
    EXPECT_EQ(first->Int("a"), 1);
    first.reset();
    EXPECT_EQ(DrawableXml::Reader::Live(node.Get(), style.Get()), nullptr);
    EXPECT_EQ(DrawableXml::Int("a", node.Get(), style.Get(), mShared), 1);
}

// An empty name is no attribute name: the lookup keeps its old answer, the first attribute.
TEST_F(DrawableXmlReader, EmptyNameKeepsTheFirstAttribute)
{
    const XmlNode node(R"(<n z="9"/>)");
    const auto read = Over(node);
    ASSERT_NE(read.Find(""), nullptr);
    EXPECT_EQ(std::string_view(read.Find("")->name()), "z");
}
// Prefix questions at and around the dashes of the names, on node and style, through a reader,
// a copy of it, the free reader while it lives and the free reader alone.
TEST_F(DrawableXmlReader, PrefixesAtAndAroundTheDashesOfTheNames)
{
    const XmlNode node(
        R"(<n hover-bg-color="1" border-width="2" text="x" fg-x-y="3" -lead="4" tail-="5"/>)");
    const XmlNode style(R"(<s disable-text-color="6"/>)");
    const std::vector<std::pair<std::string, bool>> cases{
        {"hover-", true},         {"hover-bg-", true},       {"hover-bg-c", true},
        {"hover-bg-color", true}, {"hover-bg-colorx", false}, {"hover-fg-", false},
        {"hover", true},          {"hovering-", false},      {"border-", true},
        {"border-w", true},       {"border-x", false},       {"text", true},
        {"te", true},             {"texts", false},          {"text-", false},
        {"disable-", true},       {"disable-text-", true},   {"disable-bg-", false},
        {"fg-x-", true},          {"fg-x-y", true},          {"fg-y-", false},
        {"-", true},              {"-l", true},              {"-x", false},
        {"tail-", true},          {"tail--", false},         {"x-", false},
        {"", true},
    };
    {
        const auto read = Over(node, &style);
        for (const auto& [prefix, expected] : cases)
            EXPECT_EQ(read.HasPrefix(prefix), expected) << prefix;
        const DrawableXml::Reader copy(read);
        for (const auto& [prefix, expected] : cases)
        {
            EXPECT_EQ(copy.HasPrefix(prefix), expected) << prefix;
            EXPECT_EQ(DrawableXml::HasPrefix(prefix, node.Get(), style.Get()), expected) << prefix;
        }
    }
    const XmlNode empty(R"(<e/>)");
    for (const auto& [prefix, expected] : cases)
    {
        EXPECT_EQ(DrawableXml::HasPrefix(prefix, node.Get(), style.Get()), expected) << prefix;
        EXPECT_FALSE(Over(empty).HasPrefix(prefix)) << prefix;
        // A live reader of the node alone does not answer for the node and its style.
        const auto alone = Over(node);
        EXPECT_EQ(DrawableXml::HasPrefix(prefix, node.Get(), style.Get()), expected) << prefix;
    }
    const XmlNode disabled(R"(<d disable-text-color="6"/>)");
    EXPECT_FALSE(Over(node).HasPrefix("disable-"));
    EXPECT_TRUE(Over(disabled).HasPrefix("disable-"));
}

// Many dashed names: every leading part ending at a dash is found, every other dashed prefix
// only when a name starts with it.
TEST_F(DrawableXmlReader, EveryDashedPartIsFoundAmongManyNames)
{
    std::vector<std::string> names;
    std::string nodeText = "<n";
    for (int i = 0; i < 200; ++i)
    {
        names.push_back("p" + std::to_string(i) + "-q" + std::to_string(i % 7) + "-r");
        nodeText += " " + names.back() + "=\"1\"";
    }
    const XmlNode node(nodeText + "/>");
    const auto read = Over(node);
    for (int i = 0; i < 400; ++i)
        for (int j = 0; j < 8; ++j)
        {
            const std::string prefix = "p" + std::to_string(i) + "-q" + std::to_string(j) + "-";
            const bool expected = i < 200 && j == i % 7;
            EXPECT_EQ(read.HasPrefix(prefix), expected) << prefix;
            EXPECT_EQ(read.HasPrefix("p" + std::to_string(i) + "-"), i < 200) << prefix;
        }
}
} // namespace Talvesk::JuceTalveskLib::Test
