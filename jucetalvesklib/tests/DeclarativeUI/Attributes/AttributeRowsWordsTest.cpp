// Rows over an enumeration written as words: each word gives its value, matched as written; any
// other text (the empty one too) is what the row's unknown-word rule makes of it, naming the
// component; the table holds the value's number, converts the words the same way and keeps a
// write between the lowest and highest value.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/tests/DeclarativeUI/XmlTestSupport.h"
#include "testsupport/widgets/RepaintCounter.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// The numbers are part of what is tested: the table stores them as Int, and the lowest and
// highest, 0 and 2, are the limits a table write is held to.
enum class Beam : int32_t
{
    Dim = 0,
    Warm = 1,
    Bright = 2,
};

// Unknown-word rule that refuses. It never returns, and its message joins the component and the
// word as given: "dimmer" on "porch" gives "porch: no beam dimmer".
Beam RefusedBeam(const std::string& inWord, const std::string& inComponent)
{
    throw CException(inComponent + ": no beam " + inWord, "test", 0);
}

// Some widgets log an unknown word and fall back instead.
Beam WarmByDefault(const std::string&, const std::string&)
{
    // Warm is neither the lowest value nor the default of the "spare" row that uses this rule
    // (Bright), so a fallback can't be mistaken for a left-out attribute.
    return Beam::Warm;
}

// Shared by all three word rows. Those rows sit in function-local statics built on first call from
// a test, by which time this namespace-scope list has been initialised.
const RowWords<Beam> kBeamWords = {
    {"dim", Beam::Dim}, {"warm", Beam::Warm}, {"bright", Beam::Bright}};

// A plain part of the lamp, neither a component nor a holder. BeamLamp's constructor does not
// reset it, so this initialiser gives the starting value, and it has to agree with the default of
// the "focus" row.
struct Lens
{
    Beam mFocus = Beam::Dim;
};

class BeamLamp : public juce::Component, public AttributesHolder
{
public:
    // mBeam and mSpare have no initialisers, so this reset gives them their first value. A member
    // added without a row would need its own initialiser.
    BeamLamp() { ResetRows(Rows(), *this); }
    static const AttributeRows<BeamLamp>& Rows()
    {
        // The two rows share the words but differ in two ways: "beam" refuses an unknown word and
        // repaints on a change, while "spare" falls back to Warm and only stores.
        static const AttributeRows<BeamLamp> sRows = {
            Row("beam", &BeamLamp::mBeam, Beam::Warm).ByWords(kBeamWords, RefusedBeam),
            Row("spare", &BeamLamp::mSpare, Beam::Bright)
                .ByWords(kBeamWords, WarmByDefault)
                .StoreOnly(),
        };
        return sRows;
    }
    // These rows are typed on Lens, not on the lamp, so they can't join Rows(). They reach the
    // table through AddPartRows, and no element read here applies them.
    static const AttributeRows<Lens>& LensRows()
    {
        static const AttributeRows<Lens> sRows = {
            Row("focus", &Lens::mFocus, Beam::Dim).ByWords(kBeamWords, RefusedBeam),
        };
        return sRows;
    }
    const AttributesTable& GetAttributes() const override
    {
        static const AttributesTable sTable = []
        {
            AttributesTable table("lamp");
            AddRows(Rows(), table);
            // The member pointer leads from the lamp to its part: the "focus" entry is called with
            // the lamp and reads or writes mLens.mFocus.
            AddPartRows<BeamLamp>(LensRows(), table, &BeamLamp::mLens, nullptr);
            return table;
        }();
        return sTable;
    }

    Beam mBeam;
    Beam mSpare;
    Lens mLens;
};

// The lamp built from inElement, named "porch" in messages.
struct BuiltBeamLamp
{
    explicit BuiltBeamLamp(const std::string& inElement) : mDoc("<root>" + inElement + "</root>")
    {
        // The name "porch" differs from the tag "lamp", so a message shows which of the two it
        // used. mShared gets no constants, as words are not expressions.
        ApplyRows(BeamLamp::Rows(), RowSource(&mDoc.First("lamp"), mShared, "porch"), mLamp);
    }
    JuceTalveskLib::Test::XmlDoc mDoc;
    SShared mShared;
    BeamLamp mLamp;
};

TEST(AttributeRowsWordsTest, EachWordGivesItsValueAndAnyOtherTextIsTheUnknownRule)
{
    struct Case
    {
        const char* mElement;
        Beam mBeam;
        Beam mSpare;
    };
    // The two defaults differ, so the first case also shows that each row keeps its own. In the
    // last three, beam is left out and stays Warm while spare moves from Bright to the fallback
    // Warm.
    const Case cases[] = {
        {"<lamp/>", Beam::Warm, Beam::Bright},
        {R"(<lamp beam="dim" spare="dim"/>)", Beam::Dim, Beam::Dim},
        {R"(<lamp beam="warm" spare="warm"/>)", Beam::Warm, Beam::Warm},
        {R"(<lamp beam="bright" spare="bright"/>)", Beam::Bright, Beam::Bright},
        // The falling-back rule: case counts, and an empty text is no word.
        {R"(<lamp spare="Dim"/>)", Beam::Warm, Beam::Warm},
        {R"(<lamp spare=""/>)", Beam::Warm, Beam::Warm},
        {R"(<lamp spare="dimmer"/>)", Beam::Warm, Beam::Warm},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.mElement);
        const BuiltBeamLamp built(entry.mElement);
        EXPECT_EQ(built.mLamp.mBeam, entry.mBeam);
        EXPECT_EQ(built.mLamp.mSpare, entry.mSpare);
    }
    using JuceTalveskLib::Test::ErrorOf;
    for (const char* refused : {R"(<lamp beam="Bright"/>)", R"(<lamp beam="BRIGHT"/>)",
                                R"(<lamp beam=""/>)", R"(<lamp beam="dimmer"/>)"})
    {
        SCOPED_TRACE(refused);
        // Cuts the word out of the element: 12 characters of opening up to the quote, and 3 of
        // closing after it, 15 in all. The "Bright" element has 21 characters, leaving 6; the
        // empty one has exactly 15, leaving an empty word. This holds only for elements of this
        // exact shape.
        const std::string word = std::string(refused).substr(12, std::string(refused).size() - 15);
        EXPECT_EQ(ErrorOf([&] { BuiltBeamLamp built(refused); }), "porch: no beam " + word);
    }
}

TEST(AttributeRowsWordsTest, TheTableHoldsTheNumberConvertsTheWordsAndKeepsWritesWithinThem)
{
    BeamLamp lamp;
    lamp.setBounds(0, 0, 10, 10);
    lamp.setVisible(true);
    Talvesk::Test::RepaintCounter& counter = Talvesk::Test::RepaintCounter::AttachTo(lamp);
    counter.Reset();
    const AttributesTable& table = lamp.GetAttributes();
    struct Declared
    {
        const char* mName;
        int32_t mDefault;
    };
    // The expected numbers are the row defaults Warm, Bright and Dim. "focus" is looked up by its
    // plain name, with no prefix for the part.
    for (const Declared& entry : {Declared{"beam", 1}, Declared{"spare", 2}, Declared{"focus", 0}})
    {
        SCOPED_TRACE(entry.mName);
        const AttributeDescriptor& descriptor = table.GetAttribute(entry.mName);
        EXPECT_EQ(descriptor.type, AttributeType::Int);
        EXPECT_TRUE(descriptor.defaultValue == AttributeValue(entry.mDefault));
        // Fatal on failure, because the lines below call the parser.
        ASSERT_TRUE(descriptor.parser);
        EXPECT_TRUE(descriptor.parser("dim", "lamp") == AttributeValue(int32_t{0}));
        EXPECT_TRUE(descriptor.parser("warm", "lamp") == AttributeValue(int32_t{1}));
        EXPECT_TRUE(descriptor.parser("bright", "lamp") == AttributeValue(int32_t{2}));
    }
    // The parser names the component passed to it, here "lamp"; a table entry knows nothing of the
    // "porch" used when building.
    EXPECT_EQ(
        JuceTalveskLib::Test::ErrorOf([&] { table.GetAttribute("beam").parser("Dim", "lamp"); }),
        "lamp: no beam Dim");
    // The fallback Warm, 1, and not the row's default Bright, 2: an empty text counts as an
    // unknown word, not as a left-out attribute.
    EXPECT_TRUE(table.GetAttribute("spare").parser("", "lamp") == AttributeValue(int32_t{1}));
    EXPECT_EQ(AttributesTable::TypeOf<Beam>(), AttributeType::Int);

    struct Write
    {
        int32_t mWritten;
        Beam mHeld;
    };
    // Below the lowest, the lowest; past the highest, the highest.
    const Write writes[] = {
        {2, Beam::Bright}, {-1, Beam::Dim}, {1, Beam::Warm}, {3, Beam::Bright}, {0, Beam::Dim}};
    const AttributeDescriptor& beam = table.GetAttribute("beam");
    const AttributeDescriptor& spare = table.GetAttribute("spare");
    const AttributeDescriptor& focus = table.GetAttribute("focus");
    int32_t repaints = 0;
    for (const Write& entry : writes)
    {
        SCOPED_TRACE(entry.mWritten);
        beam.setter(lamp, AttributeValue(entry.mWritten));
        spare.setter(lamp, AttributeValue(entry.mWritten));
        focus.setter(lamp, AttributeValue(entry.mWritten));
        EXPECT_EQ(lamp.mBeam, entry.mHeld);
        EXPECT_EQ(lamp.mSpare, entry.mHeld);
        EXPECT_EQ(lamp.mLens.mFocus, entry.mHeld);
        EXPECT_TRUE(beam.getter(lamp) == AttributeValue(static_cast<int32_t>(entry.mHeld)));
        EXPECT_TRUE(focus.getter(lamp) == AttributeValue(static_cast<int32_t>(entry.mHeld)));
        // Only the plain row repaints, and only on a change.
        EXPECT_EQ(counter.GetRepaints(), ++repaints);
    }
    // -5 is held to Dim, which the last write of 0 already left in place. The change is judged on
    // the limited value, not on the number written, so nothing repaints.
    beam.setter(lamp, AttributeValue(int32_t{-5}));
    EXPECT_EQ(counter.GetRepaints(), repaints);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
