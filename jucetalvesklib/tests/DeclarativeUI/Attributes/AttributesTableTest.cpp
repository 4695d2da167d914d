/*
 * Exercises attribute tables through small holder classes declared here. A holder builds its table
 * once, in a function-local static, and returns it from GetAttributes; Get and Set then look a
 * descriptor up by name and pass the holder to its getter or setter. The tests go from the
 * descriptors themselves to value conversion, prefixed names routed to a member object, redeclared
 * names, and copying between holders. Look counts calls of its setters, so the copy tests zero
 * that counter before the copy they measure.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// A small drawable-like holder: member, accessor and text attributes, setter calls counted.
class Look : public AttributesHolder
{
public:
    const AttributesTable& GetAttributes() const override
    {
        // Built on the first call and shared by later ones. The table names members by pointer and
        // holds no object, so a reference obtained from a temporary Look stays usable after that
        // Look is gone.
        static const AttributesTable sTable = []
        {
            AttributesTable table("look");
            // The declared defaults for count, thickness and level (3, 1.5, 4) differ on purpose
            // of the check from the member initialisers (all 0), so a descriptor that reported the
            // member's value would be noticed.
            table.AddMemberAttribute("visible", &Look::mVisible, true)
                .AddMemberAttribute("count", &Look::mCount, 3)
                .AddMemberAttribute("thickness", &Look::mThickness, 1.5f)
                .AddMemberAttribute("label", &Look::mLabel)
                .AddAccessorAttribute("color", &Look::GetColour, &Look::SetColour)
                .AddAccessorAttribute("level", &Look::GetLevel, &Look::SetLevel, 4)
                .AddAccessorAttribute("name", &Look::GetName, &Look::SetName)
                .AddTextAttribute("text", &Look::GetText, &Look::SetText)
                .AddFixedAttribute("kind", AttributeValue(std::string("look")));
            return table;
        }();
        return sTable;
    }

    juce::Colour GetColour() const { return mColour; }
    void SetColour(juce::Colour inColour)
    {
        // Counts the call even when the colour is unchanged, so the counter shows whether a setter
        // was called at all, not whether it changed something.
        ++mSetterCalls;
        mColour = inColour;
    }
    int32_t GetLevel() const { return mLevel; }
    void SetLevel(int32_t inLevel)
    {
        ++mSetterCalls;
        mLevel = inLevel;
    }
    const std::string& GetName() const { return mName; }
    void SetName(const std::string& inName)
    {
        ++mSetterCalls;
        mName = inName;
    }
    const std::string& GetText() const { return mText; }
    void SetText(std::string_view inText)
    {
        ++mSetterCalls;
        // Copies the viewed characters into the owned string, so the caller's text need not
        // outlive the call.
        mText = inText;
    }

    bool mVisible = true;
    int32_t mCount = 0;
    float mThickness = 0.0f;
    std::string mLabel;
    juce::Colour mColour{0x00FFFFFFu};
    int32_t mLevel = 0;
    std::string mName;
    std::string mText;
    int mSetterCalls = 0;
};

// Another class: "level" is a Double here, "color" matches, "text" is absent.
class OtherLook : public AttributesHolder
{
public:
    const AttributesTable& GetAttributes() const override
    {
        static const AttributesTable sTable = []
        {
            AttributesTable table("other");
            // The float default makes this attribute a Double, while Look declares the same name
            // as an Int. The initial 9.0 also differs from Look's values, so a wrong copy would
            // show.
            table.AddMemberAttribute("level", &OtherLook::mLevel, 0.0f)
                .AddMemberAttribute("count", &OtherLook::mCount, 0)
                .AddAccessorAttribute("color", &OtherLook::GetColour, &OtherLook::SetColour);
            return table;
        }();
        return sTable;
    }
    juce::Colour GetColour() const { return mColour; }
    void SetColour(juce::Colour inColour) { mColour = inColour; }

    float mLevel = 9.0f;
    int32_t mCount = 42;
    juce::Colour mColour{0xFF112233u};
};

// A component owning a Look; its table adds the look's attributes behind "hover-".
class Widget : public juce::Component, public AttributesHolder
{
public:
    const AttributesTable& GetAttributes() const override
    {
        static const AttributesTable sTable = []
        {
            AttributesTable table("widget");
            // The temporary Look serves only to reach its static table, which outlives it. An
            // entry such as "level" becomes "hover-level" and acts on mHover of the widget passed
            // in.
            table.AddPrefixedAttributes("hover-", &Widget::mHover, Look().GetAttributes())
                .AddComponentFlagAttribute("enabled", &juce::Component::isEnabled,
                                           &juce::Component::setEnabled, true)
                .AddMemberAttribute("title", &Widget::mTitle);
            return table;
        }();
        return sTable;
    }
    Look mHover;
    std::string mTitle;
};

// A subclass re-declaring "title" and dropping nothing.
class SubWidget : public Widget
{
public:
    const AttributesTable& GetAttributes() const override
    {
        static const AttributesTable sTable = []
        {
            // Starts from the entries of Widget's table, so the prefixed and flag attributes carry
            // over without being declared again.
            AttributesTable table("subwidget", Widget().GetAttributes());
            // Takes the place of the inherited "title" entry. The mTitle member still exists in
            // the object but can no longer be reached by name through this table.
            table.AddFixedAttribute("title", AttributeValue(std::string("fixed")));
            return table;
        }();
        return sTable;
    }
};

// For a text attribute the result can refer to the holder's own string, so the holder must outlive
// the returned value. An unknown name throws std::out_of_range.
AttributeValue Get(const AttributesHolder& inHolder, const std::string& inName)
{
    return inHolder.GetAttributes().GetAttribute(inName).getter(inHolder);
}

// Takes the value in whatever kind the caller has; the descriptor's setter converts it to the
// declared kind or throws.
void Set(AttributesHolder& inHolder, const std::string& inName, const AttributeValue& inValue)
{
    inHolder.GetAttributes().GetAttribute(inName).setter(inHolder, inValue);
}

TEST(AttributesTable, DescriptorsOfEachDeclarationForm)
{
    const AttributesTable& table = Look().GetAttributes();
    EXPECT_EQ(table.GetClassName(), "look");
    struct Row
    {
        const char* mName;
        AttributeType mType;
        AttributeValue mDefault;
        int32_t mFlags;
    };
    // Values appear in the widened form the table reports: an int32_t default of 3 comes back as
    // int64_t, and 1.5f as the double 1.5, which is exact and so compares equal.
    const Row rows[] = {
        {"visible", AttributeType::Bool, true, 0},
        {"count", AttributeType::Int, int64_t{3}, 0},
        {"thickness", AttributeType::Double, 1.5, 0},
        {"label", AttributeType::String, std::string(), 0},
        {"color", AttributeType::Colour, juce::Colour(0x00FFFFFFu), 0},
        {"level", AttributeType::Int, int64_t{4}, 0},
        {"name", AttributeType::String, std::string(), 0},
        {"text", AttributeType::String, std::string(), 0},
        {"kind", AttributeType::String, std::string("look"), 3},
    };
    // Guards against an attribute added to Look without a row here, which the loop below would not
    // notice.
    EXPECT_EQ(table.Size(), std::size(rows));
    for (const Row& row : rows)
    {
        const AttributeDescriptor& descriptor = table.GetAttribute(row.mName);
        EXPECT_EQ(descriptor.type, row.mType) << row.mName;
        EXPECT_EQ(descriptor.defaultValue.Type(), row.mType) << row.mName;
        EXPECT_TRUE(descriptor.defaultValue == row.mDefault) << row.mName;
        EXPECT_EQ(descriptor.flags, row.mFlags) << row.mName;
        EXPECT_FALSE(descriptor.parser) << row.mName;
    }
    try
    {
        (void)table.GetAttribute("colour");
        ADD_FAILURE() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "attribute colour not found.");
    }
    // Lookup is case-sensitive, and FindAttribute answers an unknown name with null where
    // GetAttribute throws.
    EXPECT_EQ(table.FindAttribute("Color"), nullptr);
}

TEST(AttributesTable, GettersAndSetters)
{
    Look look;
    // A whole double is accepted for an Int attribute. 1e10 is above the int32_t maximum of
    // 2147483647 and is refused, and text is not parsed, even "5". Both refusals must leave the
    // stored 36 alone.
    Set(look, "count", 36.0);
    EXPECT_EQ(look.mCount, 36);
    EXPECT_THROW(Set(look, "count", 1e10), std::out_of_range);
    EXPECT_THROW(Set(look, "count", AttributeValue(std::string("5"))), std::invalid_argument);
    EXPECT_EQ(look.mCount, 36);

    look.mThickness = 2.0f;
    // An equal value and a NaN store nothing (a NaN is refused by the conversion).
    Set(look, "thickness", 2.0);
    EXPECT_THROW(Set(look, "thickness", std::numeric_limits<double>::quiet_NaN()),
                 std::out_of_range);
    EXPECT_EQ(look.mThickness, 2.0f);
    Set(look, "thickness", 0.25);
    EXPECT_EQ(look.mThickness, 0.25f);
    EXPECT_EQ(Get(look, "thickness").Index(), 3u);

    EXPECT_THROW(Set(look, "color", AttributeValue(std::string("red"))), std::invalid_argument);
    Set(look, "color", juce::Colour(0xFF8000FFu));
    EXPECT_EQ(look.mColour.getARGB(), 0xFF8000FFu);

    // Texts are handed out by reference: a later change shows through the value.
    look.mLabel = "before";
    // Holds a reference to look.mLabel, not a copy, so it reads "after" once the member is
    // reassigned.
    const AttributeValue label = Get(look, "label");
    EXPECT_EQ(label.Index(), 5u);
    look.mLabel = "after";
    EXPECT_EQ(label.AsString(), "after");
    look.mText = "hello";
    // Compares addresses rather than contents, which proves that no copy was made on the way out.
    EXPECT_EQ(Get(look, "text").AsStringView().data(), look.mText.data());
    Set(look, "text", AttributeValue(std::string("typed")));
    EXPECT_EQ(look.mText, "typed");

    // A fixed attribute ignores what it is given.
    Set(look, "kind", AttributeValue(std::string("other")));
    EXPECT_EQ(Get(look, "kind").AsString(), "look");
}

TEST(AttributesTable, PrefixedAttributesRouteToTheSubObject)
{
    // Declared before the widget so that it is destroyed after it; JUCE components need the
    // initialised library for their whole life.
    juce::ScopedJuceInitialiser_GUI juce;
    Widget widget;
    const AttributesTable& table = widget.GetAttributes();
    EXPECT_EQ(table.GetAttribute("hover-kind").flags, 3);
    EXPECT_EQ(table.GetAttribute("hover-level").type, AttributeType::Int);
    EXPECT_EQ(table.FindAttribute("level"), nullptr);
    // The routed setter drops the prefix, finds "level" in the table of mHover and ends in
    // Look::SetLevel, so the value lands in the sub-object.
    Set(widget, "hover-level", int64_t{12});
    EXPECT_EQ(widget.mHover.mLevel, 12);
    EXPECT_EQ(Get(widget, "hover-level").AsInt(), 12);

    Set(widget, "enabled", false);
    EXPECT_FALSE(widget.isEnabled());
    EXPECT_FALSE(Get(widget, "enabled").AsBool());

    // A name that the sub-object's table lacks throws when used.
    AttributesTable routed("routed");
    AttributesTable source("source");
    source.AddFixedAttribute("missing", AttributeValue(1));
    // Names come from the source table, but use looks them up in mHover's own table. The mismatch
    // therefore passes here and surfaces only when the getter or setter runs, with the unprefixed
    // name in the message.
    routed.AddPrefixedAttributes("hover-", &Widget::mHover, source);
    try
    {
        (void)routed.GetAttribute("hover-missing").getter(widget);
        ADD_FAILURE() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "attribute missing not found.");
    }
    EXPECT_THROW(routed.GetAttribute("hover-missing").setter(widget, AttributeValue(2)),
                 std::out_of_range);
}

TEST(AttributesTable, RedeclaredNamesReplaceTheDescriptor)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SubWidget sub;
    const AttributesTable& table = sub.GetAttributes();
    EXPECT_EQ(table.GetClassName(), "subwidget");
    // Equal sizes show that "title" was replaced and not added beside the inherited entry.
    EXPECT_EQ(table.Size(), Widget().GetAttributes().Size());
    EXPECT_EQ(table.GetAttribute("title").flags, 3);
    EXPECT_EQ(Get(sub, "title").AsString(), "fixed");

    AttributesTable twice("twice");
    // The later declaration wins completely, kind included: the Int 1 gives way to the Double 2.0
    // and one entry remains.
    twice.AddFixedAttribute("a", AttributeValue(1)).AddFixedAttribute("a", AttributeValue(2.0));
    EXPECT_EQ(twice.Size(), 1u);
    EXPECT_EQ(twice.GetAttribute("a").type, AttributeType::Double);
}

TEST(AttributesHolder, CopyAttributesFromCallsSettersOnlyForChanges)
{
    Look source;
    Look target;
    // Two separate strings with equal contents, so skipping the setter depends on comparing text
    // and not addresses.
    source.mName = target.mName = "same";
    source.mText = "new text";
    source.mLevel = 7;
    source.mColour = target.mColour;
    target.mSetterCalls = 0;
    target.CopyAttributesFrom(source);
    // level and text changed; colour and name are equal (owned or referenced alike).
    EXPECT_EQ(target.mSetterCalls, 2);
    EXPECT_EQ(target.mLevel, 7);
    EXPECT_EQ(target.mText, "new text");
    target.mSetterCalls = 0;
    target.CopyAttributesFrom(source);
    // After the first copy both objects agree, so a repeated copy finds nothing to set.
    EXPECT_EQ(target.mSetterCalls, 0);

    // Across classes only the same name with the same kind is copied.
    OtherLook other;
    Look look;
    look.mLevel = 1;
    look.mSetterCalls = 0;
    // "color" goes through SetColour and gives the single counted call. "count" is a plain member
    // attribute, so 42 arrives without touching the counter. "level" is Int here and Double there,
    // so it stays 1 instead of becoming 9.
    look.CopyAttributesFrom(other);
    EXPECT_EQ(look.mColour.getARGB(), 0xFF112233u);
    EXPECT_EQ(look.mCount, 42);
    EXPECT_EQ(look.mLevel, 1);
    EXPECT_EQ(look.mSetterCalls, 1);

    // Not-copied attributes are skipped.
    juce::ScopedJuceInitialiser_GUI juce;
    SubWidget subFrom;
    SubWidget subTo;
    subTo.mTitle = "untouched";
    subFrom.mHover.mLevel = 5;
    // "title" is fixed in this table and leaves mTitle alone, while "hover-level" is copied
    // through the prefix into the target's mHover.
    subTo.CopyAttributesFrom(subFrom);
    EXPECT_EQ(subTo.mTitle, "untouched");
    EXPECT_EQ(subTo.mHover.mLevel, 5);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
