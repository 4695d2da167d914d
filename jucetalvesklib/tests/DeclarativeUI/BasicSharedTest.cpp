/*
 * Exercises the constant store of BasicShared, the attribute and connection readers built on it,
 * and the layout variables tied to its double constants. The tests are mostly tables whose rows
 * are checked in a loop. Where rows add constants or look up connections, each one gets a fresh
 * context, so a name stored for one row can't collide with the next. Errors are compared as whole
 * texts through ErrorOf, and an empty expected text stands for a call that must succeed. The
 * layout variable steps are the exception: they share one context and their order is the point of
 * the test.
 */
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"

#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
#include "jucetalvesklib/tests/DeclarativeUI/XmlTestSupport.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Test::ErrorOf;
using Test::XmlDoc;

TEST(BasicSharedTest, ExpandVariablesLeavesUnknownReferences)
{
    // U and Q are left out on purpose, as the unknown names of the cases below. E is present but
    // empty, which has to behave differently from an absent name.
    const ConstantTable constants{{"W", "12"},   {"I", "2"}, {"A2", "red"},
                                  {"A", "blue"}, {"E", ""},  {"P", "${W}"}};
    struct Case
    {
        const char* mText;
        const char* mExpected;
    };
    // Inner references are resolved first and become part of the outer name. In ${A${I}} the inner
    // part gives 2, so A2 is looked up and gives red. With the empty E the name is just A, hence
    // blue. With the unknown U the outer name can't be completed, so the whole text stays as
    // written.
    const Case cases[] = {
        {"${W}", "12"},
        {"x${W}y", "x12y"},
        {"${Q}x${W}", "${Q}x12"},
        {"${Q}", "${Q}"},
        {"${A${I}}", "red"},
        {"${A${U}}", "${A${U}}"},
        {"${A${E}}", "blue"},
        // An inserted value is not expanded again.
        {"${P}", "${W}"},
        {"a}b$c", "a}b$c"},
        {"${}", "${}"},
        {"no reference", "no reference"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandVariables(c.mText, constants), c.mExpected) << c.mText;
    for (const char* unclosed : {"${W", "x${W${I}y"})
        EXPECT_EQ(ErrorOf([&] { ExpandVariables(unclosed, constants); }),
                  std::string("Brackets mismatch in string: ") + unclosed);
}

TEST(BasicSharedTest, StrictAndTolerantExpansionDifferOnlyForUnknownNames)
{
    BasicShared shared;
    shared.SetSyntaxVersion(2);
    shared.AddStringConstant("W", "12", false);
    // An unknown name doesn't stop the tolerant form: Q stays as text and the W after it is still
    // replaced.
    EXPECT_EQ(shared.ExpandConstantsTolerant("${Q}-${W}"), "${Q}-12");
    EXPECT_EQ(ErrorOf([&] { shared.ResolveConstants("${Q}"); }),
              "In string \"${Q}\", constant not found: Q");

    // No syntax version is set here, and constants are then replaced wherever their bare name
    // occurs, without ${}. Both forms agree on these inputs.
    BasicShared legacy;
    legacy.AddStringConstant("W", "12", false);
    EXPECT_EQ(legacy.ResolveConstants("W+1"), "12+1");
    EXPECT_EQ(legacy.ExpandConstantsTolerant("W"), "12");
}

TEST(BasicSharedTest, ConstantNamesAndTheirConflicts)
{
    struct Case
    {
        int mVersion;
        const char* mFirst;
        const char* mSecond;
        bool mKeepExisting;
        const char* mError;
    };
    // Bare names are replaced inside text in version 1, so a name contained in another would be
    // ambiguous and is refused in either order of adding. The second row shows that asking to keep
    // the existing constant doesn't lift that rule; it only silences an exact duplicate. Version 2
    // delimits names, so W and WIDTH can coexist.
    const Case cases[] = {
        {1, "W", "WIDTH2", false,
         "Conflict in constant names (one is a substring of the other): WIDTH2 vs W "},
        {1, "WIDTH", "W", true,
         "Conflict in constant names (one is a substring of the other): W vs WIDTH "},
        {1, "ALPHA", "ALPHA", false, "String constant ALPHA already exists !"},
        {1, "ALPHA", "ALPHA", true, ""},
        {2, "W", "WIDTH", false, ""},
        {2, "W", "W", false, "String constant W already exists !"},
        {2, "W", "W", true, ""},
    };
    for (const Case& c : cases)
    {
        BasicShared shared;
        shared.SetSyntaxVersion(c.mVersion);
        shared.AddStringConstant(c.mFirst, "old", false);
        EXPECT_EQ(ErrorOf([&] { shared.AddStringConstant(c.mSecond, "new", c.mKeepExisting); }),
                  c.mError)
            << c.mFirst << " then " << c.mSecond;
        // A refused or kept constant leaves the store as it was.
        EXPECT_EQ(shared.mStringConstants.at(c.mFirst), "old");
    }

    BasicShared shared;
    // Colours follow the same rule as strings: the second add asks to keep the existing value, so
    // the first colour must survive it.
    shared.AddColourConstant("c", juce::Colour(0xff102030), false);
    shared.AddColourConstant("c", juce::Colour(0xff000000), true);
    EXPECT_EQ(shared.mColourConstants.at("c").getARGB(), 0xff102030u);
    EXPECT_EQ(ErrorOf([&] { shared.AddColourConstant("c", juce::Colour(), false); }),
              "Color constant c already exists !");
    shared.AddDoubleConstant("d", 1.0, false);
    EXPECT_NE(ErrorOf([&] { shared.AddDoubleConstant("d", 2.0, false); }), "");
    shared.RemoveColourConstant("c");
    shared.RemoveDoubleConstant("d");
    // Removing a name that was never added must be a quiet no-op; an exception here would fail the
    // test.
    shared.RemoveStringConstant("absent");
    EXPECT_TRUE(shared.mColourConstants.empty());
    EXPECT_TRUE(shared.mDoubleConstants.empty());
}

// Nested constants may double a value at each level: a value beyond 64 KiB is refused.
TEST(BasicSharedTest, ConstantValuesAreBounded)
{
    BasicShared shared;
    shared.SetSyntaxVersion(2);
    // The limit is inclusive: 65536 bytes is accepted and one byte more is refused.
    shared.AddStringConstant("AT", std::string(65536, 'x'), false);
    EXPECT_EQ(ErrorOf([&] { shared.AddStringConstant("ABOVE", std::string(65537, 'x'), false); }),
              "String constant ABOVE is too long (65537 bytes, max 65536)");
    // The length is refused without leaving an entry behind, not even an empty one.
    EXPECT_EQ(shared.mStringConstants.count("ABOVE"), 0u);
}

TEST(BasicSharedTest, PlaylistsAreUsedUnlessTheConstantSaysOtherwise)
{
    BasicShared shared;
    EXPECT_TRUE(shared.IsUsingPlaylists());
    // The constant is not read as zero or non-zero: 2.0 counts as false, just like 0.0.
    for (const auto& [value, expected] : {std::pair{1.0, true}, {0.0, false}, {2.0, false}})
    {
        // Written straight into the map because AddDoubleConstant would refuse the name on the
        // second pass.
        shared.mDoubleConstants["IS_USING_PLAYLISTS"] = value;
        EXPECT_EQ(shared.IsUsingPlaylists(), expected) << value;
    }
}

TEST(BasicSharedTest, RequiredAttributesStrictAndTolerant)
{
    BasicShared shared;
    shared.SetSyntaxVersion(2);
    shared.AddStringConstant("N", "knob", false);
    // The two elements hold one attribute each, so a value found for id can only come from the
    // style and a value found for name only from the node.
    XmlDoc xml(R"(<rootnode><e name="${N}_${X}"/><style id="s"/></rootnode>)");
    auto& node = xml.First("e");
    auto& style = xml.First("style");
    EXPECT_EQ(shared.GetRequiredAttributeTolerant("name", &node, ""), "knob_${X}");
    EXPECT_EQ(ErrorOf([&] { shared.GetRequiredAttribute("name", &node, nullptr, ""); }),
              "In string \"${N}_${X}\", constant not found: X");
    // The node has no id, so the strict form falls back to the style passed beside it.
    EXPECT_EQ(shared.GetRequiredAttribute("id", &node, &style, ""), "s");
    // The tolerant form reads the node's own attribute only.
    EXPECT_EQ(ErrorOf([&] { shared.GetRequiredAttributeTolerant("id", &node, "ctx"); }),
              "ctx: Attribute (id) required not defined");
    EXPECT_EQ(ErrorOf([&] { shared.GetRequiredAttributeTolerant("id", &node, ""); }),
              "Attribute (id) required not defined");
    EXPECT_EQ(GetConstStringAlias(shared, "N"), "knob");
    EXPECT_EQ(ErrorOf([&] { GetConstStringAlias(shared, "M"); }), "String constant is missing : M");
}

// A context that knows one sender and one receiver by name.
class OneObjectShared : public BasicShared
{
public:
    DeclarativeUI::Signals* GetSignalSource(const std::string& inName) override
    {
        // Any other name gives null, which the connection readers turn into their "not found"
        // error.
        return inName == "knob" ? &mSignals : nullptr;
    }
    DeclarativeUI::Slots* GetSlotTarget(const std::string& inName) override
    {
        return inName == "knob" ? &mSlots : nullptr;
    }
    // The context owns both objects, so the pointers handed out above are valid only while it
    // lives.
    DeclarativeUI::Signals mSignals;
    DeclarativeUI::Slots mSlots;
};

TEST(BasicSharedTest, ConnectionSidesNeedBothAttributes)
{
    struct Case
    {
        const char* mAttributes;
        bool mFound;
        const char* mSignalError;
        const char* mSlotError;
    };
    // Each side is judged alone, so a row can fail for the signal and pass for the slot. Having
    // neither attribute of a pair is no error and gives null; having just one is an error. The
    // second row also needs ${K} expanded to knob before the lookup.
    const Case cases[] = {
        {"", false, "", ""},
        {R"(signal="Changed" src="${K}" dest="${K}" slot="Set")", true, "", ""},
        {R"(signal="Changed")", false,
         "connect: can't have attribute signal without attribute src.", ""},
        {R"(src="knob")", false, "connect: can't have attribute src without attribute signal.", ""},
        {R"(dest="knob")", false, "", "connect: can't have attribute dest without attribute slot."},
        {R"(slot="Set")", false, "", "connect: can't have attribute slot without attribute dest."},
        {R"(signal="S" src="fader" dest="fader" slot="Set")", false,
         "connect: Connector src (fader) not found on component or listener",
         "connect: Connector dest (fader) not found on component or listener"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        OneObjectShared shared;
        shared.SetSyntaxVersion(2);
        shared.AddStringConstant("K", "knob", false);
        XmlDoc xml(std::string("<connect ") + c.mAttributes + "/>");
        std::string signal, source, slot, destination;
        // Both start as null because a reader that throws never reaches the assignment, and the
        // checks below then still read a defined value.
        DeclarativeUI::Signals* sender = nullptr;
        DeclarativeUI::Slots* receiver = nullptr;
        EXPECT_EQ(
            ErrorOf([&] { sender = shared.ReadSignalConnection(xml.Root(), signal, source); }),
            c.mSignalError);
        EXPECT_EQ(
            ErrorOf([&] { receiver = shared.ReadSlotConnection(xml.Root(), slot, destination); }),
            c.mSlotError);
        EXPECT_EQ(sender != nullptr, c.mFound);
        EXPECT_EQ(receiver != nullptr, c.mFound);
        if (c.mFound)
        {
            EXPECT_EQ(source, "knob");
            EXPECT_EQ(destination, "knob");
            EXPECT_EQ(signal, "Changed");
            EXPECT_EQ(slot, "Set");
        }
    }
}

// The layout variables keep the map's entry and a spare node: whatever the order of sets, erases
// and writes from elsewhere, the map and the variable must agree (a stale entry reads freed
// memory under the address checker, or a value the map no longer holds).
TEST(BasicSharedTest, LayoutVariablesAgreeWithTheMapThroughEveryChange)
{
    enum class Op
    {
        Set,         // through the variable
        Erase,       // through the variable
        Remove,      // BasicShared::RemoveDoubleConstant by name
        WriteMap,    // the map written by name, as expressions' constants are
        Flood,       // enough other names that the map rehashes
        RemoveOther, // another name removed
    };
    // The value matters only for Set and WriteMap. When the name is absent, the expected number is
    // what Get must answer, which is 0.
    struct Step
    {
        Op mOp;
        double mValue;
        bool mPresent; // afterwards
        double mExpected;
    };
    // The steps build on each other and can't be reordered freely. For instance Erase, WriteMap 8,
    // Set 9 makes the map create its own entry while the variable still holds a spare node; Set
    // then has to write to that entry, and the count must stay 1.
    const Step steps[] = {
        {Op::Erase, 0.0, false, 0.0},
        {Op::Set, 3.0, true, 3.0},
        {Op::WriteMap, 4.0, true, 4.0},
        {Op::Set, 5.0, true, 5.0},
        {Op::Flood, 0.0, true, 5.0},
        {Op::Set, 6.0, true, 6.0},
        {Op::Erase, 0.0, false, 0.0},
        {Op::Set, 7.0, true, 7.0}, // the spare node back in
        {Op::Erase, 0.0, false, 0.0},
        {Op::WriteMap, 8.0, true, 8.0}, // set elsewhere while the node is spare
        {Op::Set, 9.0, true, 9.0},
        {Op::Remove, 0.0, false, 0.0},
        {Op::Set, 10.0, true, 10.0},
        {Op::RemoveOther, 0.0, true, 10.0},
        {Op::Erase, 0.0, false, 0.0},
        {Op::Erase, 0.0, false, 0.0},
        {Op::Flood, 0.0, false, 0.0},
        {Op::Set, 11.0, true, 11.0},
    };
    for (const char* name : {"PW", "THIS_H", "FILL"})
    {
        BasicShared shared;
        LayoutVariable* variable = shared.mLayout.Find(name);
        ASSERT_NE(variable, nullptr) << name;
        auto& map = shared.mDoubleConstants;
        map["OTHER"] = 1.0;
        int32_t floods = 0;
        for (size_t i = 0; i < std::size(steps); ++i)
        {
            const Step& step = steps[i];
            switch (step.mOp)
            {
            case Op::Set: variable->Set(map, step.mValue); break;
            case Op::Erase: variable->Erase(map); break;
            case Op::Remove: shared.RemoveDoubleConstant(name); break;
            case Op::WriteMap: map[name] = step.mValue; break;
            case Op::Flood:
                // The flood number is part of each name, so the second flood adds 2000 new entries
                // instead of overwriting the first ones.
                for (int32_t k = 0; k < 2000; ++k)
                    map["F" + std::to_string(floods) + "_" + std::to_string(k)] = k;
                ++floods;
                break;
            case Op::RemoveOther: shared.RemoveDoubleConstant("OTHER"); break;
            }
            // Looked up afresh after each step, since an iterator kept from before a flood would
            // not survive the rehash.
            const auto found = map.find(name);
            // This must stop the test on failure, because the value is read through the iterator
            // just below.
            ASSERT_EQ(found != map.end(), step.mPresent) << name << " step " << i;
            if (step.mPresent)
            {
                EXPECT_EQ(found->second, step.mExpected) << name << " step " << i;
            }
            EXPECT_EQ(variable->Get(map), step.mExpected) << name << " step " << i;
            EXPECT_EQ(map.count(name), step.mPresent ? 1u : 0u) << name << " step " << i;
        }
        EXPECT_EQ(map.count("OTHER"), 0u);
    }
}

TEST(BasicSharedTest, LayoutVariablesAreFoundByTheirNamesOnly)
{
    BasicShared shared;
    for (const char* name :
         {"PW", "PH", "PXB", "PXE", "PXC", "PYB", "PYE", "PYC", "FILL", "THIS_W", "THIS_H"})
    {
        const LayoutVariable* variable = shared.mLayout.Find(name);
        ASSERT_NE(variable, nullptr) << name;
        EXPECT_EQ(variable->Name(), name);
    }
    // Near misses: a prefix, another case and a longer name must not match, so the lookup compares
    // whole names exactly.
    for (const char* name : {"", "P", "pw", "PWX", "THIS", "X"})
        EXPECT_EQ(shared.mLayout.Find(name), nullptr) << name;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
