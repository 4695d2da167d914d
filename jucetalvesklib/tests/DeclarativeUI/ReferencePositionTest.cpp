/*
 * Checks how a component gets its place from XML attributes and a named reference component, and
 * which attributes and places are refused. The usual path is Place, which puts a popup into the
 * parent, then Read, which parses the attributes and resolves "ref", then ComputeAlignedPosition
 * for pixels or InitRefPosition for fractions of the parent's size. Constants that an attribute
 * uses must be in mStore before Read. Errors are compared by their start, so the text that follows
 * is free to change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/ReferencePosition.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using DeclarativeUI::SmartComponent;
using Talvesk::Test::XmlSnippet;

// A component whose view zooms by a fixed factor.
class ScaledComponent : public SmartComponent
{
public:
    ScaledComponent(const std::string& inName, float inScale)
        : SmartComponent(inName), mScale(inScale)
    {
    }
    float GetScaleFactor() const override { return mScale; }

private:
    float mScale;
};

// Gives the message of a CException, or "no error" when the call returns. An exception of another
// type passes through and fails the test.
std::string ReferencePositionErrorOf(const std::function<void()>& inCall)
{
    try
    {
        inCall();
    }
    catch (const CException& inError)
    {
        return inError.what();
    }
    return "no error";
}

// A backward search from position 0 can match only at the start. An empty start matches any text,
// so a row that expects success needs a check of its own.
bool StartsWith(const std::string& inText, const std::string& inStart)
{
    return inText.rfind(inStart, 0) == 0;
}

// A 400x300 parent holding the reference "ref" at (100, 100), 50x40, and the placed component.
class ReferencePositionTest : public ::testing::Test
{
protected:
    ReferencePositionTest()
    {
        mRoot.setBounds(0, 0, 400, 300);
        auto reference = std::make_unique<SmartComponent>("ref");
        mRoot.addAndMakeVisible(reference.get());
        reference->setBounds(100, 100, 50, 40);
        // From here on the fixture's smart pointer no longer deletes the reference. The component
        // is entered twice, in JUCE's component tree and through AddChild in the SmartComponent
        // itself.
        mReference = reference.release();
        mRoot.AddChild(mReference);
    }
    ~ReferencePositionTest() override
    {
        // The placed component belongs to the fixture and not to the root, so it is detached while
        // both still exist.
        if (mPlaced != nullptr)
            mRoot.removeChildComponent(mPlaced.get());
    }

    SmartComponent& Place(int inWidth, int inHeight, float inScale = 1.0f)
    {
        // The assignment destroys the component of an earlier call, so a reference returned by
        // that call must not be used afterwards.
        mPlaced = std::make_unique<ScaledComponent>("popup", inScale);
        mRoot.addChildComponent(mPlaced.get());
        mPlaced->setSize(inWidth, inHeight);
        return *mPlaced;
    }
    ReferencePosition Read(const std::string& inXml)
    {
        XmlSnippet xml(inXml);
        ReferencePosition position;
        position.InitFromXML(xml.Root(), nullptr, "popup", mStore);
        // The name is set by hand and has to be there before ResolveReferences, which looks up the
        // listed names from the root.
        position.mReferenceNames = {"ref"};
        position.ResolveReferences(mRoot);
        return position;
    }

    // Declared before the components so that JUCE is initialised when they are built and shut down
    // after they are destroyed.
    juce::ScopedJuceInitialiser_GUI mJuce;
    SmartComponent mRoot{"root"};
    SmartComponent* mReference = nullptr;
    std::unique_ptr<ScaledComponent> mPlaced;
    BasicShared mStore;
};

TEST(ReferenceAlignment, TokensCombineIntoCodes)
{
    // A vertical token gives 1 to 4 and a horizontal one a multiple of 8, and the two are combined
    // in either order: TOLI is 1 + 16 = 17 and LOBI is 8 + 4 = 12. Centre adds nothing, and "0"
    // has the separate code 128. A repeated token does not add up, so TOTO stays 1. Text after the
    // second token is ignored, as in TOLIXYZ, and Tx reads like TI.
    const std::pair<std::string, int32_t> accepted[] = {
        {"0", 128},  {"C", 0},   {"CC", 0},       {"TO", 1},   {"TI", 2},  {"BO", 3},
        {"BI", 4},   {"LO", 8},  {"LI", 16},      {"RI", 24},  {"RO", 32}, {"TOLI", 17},
        {"CRO", 32}, {"BOC", 3}, {"TOLIXYZ", 17}, {"TOTO", 1}, {"Tx", 2},  {"LOBI", 12},
    };
    for (const auto& [text, code] : accepted)
        EXPECT_EQ(ParseReferenceAlignment(text), code) << text;

    // The quoted part is not always the whole text: TOX1 is refused at X1, after TO was read,
    // while TOL and CT are quoted whole. The digit 1 is refused although it is the code of TO.
    const std::pair<std::string, std::string> refused[] = {
        {"", "\"\""},       {"X1", "\"X1\""}, {"T", "\"T\""},     {"Q", "\"Q\""},
        {"TOL", "\"TOL\""}, {"CT", "\"CT\""}, {"TOX1", "\"X1\""}, {"1", "\"1\""},
    };
    for (const auto& [text, offending] : refused)
        EXPECT_TRUE(StartsWith(ReferencePositionErrorOf([&] { ParseReferenceAlignment(text); }),
                               "bad alignment syntax for reference position: " + offending))
            << text;
}

TEST_F(ReferencePositionTest, AlignmentsPlaceAgainstTheReference)
{
    // Reference (100, 100, 50, 40), component 30x20.
    struct Case
    {
        std::string mAlignment;
        float mX;
        float mY;
    };
    // The outer tokens put the component beside the reference: TO gives y = 100 - 20 = 80 and RO
    // gives x = 100 + 50 = 150. The inner tokens align the opposite edges: LI aligns the right
    // edges, x = 150 - 30 = 120, RI the left ones, TI the bottom ones, y = 140 - 20 = 120, and BI
    // the top ones. An axis without a token is centred, x = 100 + (50 - 30) / 2 = 110.
    const Case cases[] = {
        {"TOLI", 120.0f, 80.0f}, // above, right edges aligned
        {"BO", 110.0f, 140.0f},  // below, centred
        {"C", 110.0f, 110.0f},   {"CRO", 150.0f, 110.0f},
        {"TILO", 70.0f, 120.0f}, {"BIRI", 100.0f, 100.0f},
    };
    for (const Case& c : cases)
    {
        SmartComponent& placed = Place(30, 20);
        ReferencePosition position = Read("<p rf-alignment=\"" + c.mAlignment + "\"/>");
        position.ComputeAlignedPosition(placed);
        EXPECT_FLOAT_EQ(position.mX, c.mX) << c.mAlignment;
        EXPECT_FLOAT_EQ(position.mY, c.mY) << c.mAlignment;
        // The position already holds pixels from the call before. They must not be taken for
        // coordinates given in the XML, so the result is the aligned place again, now as a
        // fraction: 120 / 400 = 0.3 for TOLI.
        position.InitRefPosition(placed);
        EXPECT_FLOAT_EQ(position.mX, c.mX / 400.0f) << c.mAlignment;
        EXPECT_FLOAT_EQ(position.mY, c.mY / 300.0f) << c.mAlignment;
        EXPECT_FALSE(position.mExplicit);
    }
}

TEST_F(ReferencePositionTest, PaddingScalesWithTheView)
{
    for (const float scale : {1.0f, 2.0f})
    {
        SmartComponent& placed = Place(30, 20, scale);
        ReferencePosition position = Read("<p rf-alignment=\"TOLI\" rf-padding-alignment=\"10\"/>");
        EXPECT_EQ(position.mPaddingX, 10);
        EXPECT_EQ(position.mPaddingY, 10);
        position.ComputeAlignedPosition(placed);
        // The stored padding stays 10 and the scale is applied when placing, so a factor of 2
        // gives 120 + 20 = 140. It is a plain offset to the right and down: above the reference it
        // moves the component closer, from y = 80 to 90.
        EXPECT_FLOAT_EQ(position.mX, 120.0f + 10.0f * scale);
        EXPECT_FLOAT_EQ(position.mY, 80.0f + 10.0f * scale);
    }
    // Without an alignment the padding is not read.
    EXPECT_EQ(Read("<p rf-padding-alignment=\"10\"/>").mPaddingX, 0);
}

TEST_F(ReferencePositionTest, PlacementStaysInsideTheParentOrFails)
{
    mReference->setBounds(380, 270, 50, 40);
    SmartComponent& placed = Place(30, 20);
    ReferencePosition position = Read("<p rf-alignment=\"BORO\"/>");
    position.ComputeAlignedPosition(placed);
    // Unclamped, BORO would give x = 380 + 50 = 430 and y = 270 + 40 = 310. The place is pulled
    // back to the last one that fits, 400 - 30 and 300 - 20.
    EXPECT_FLOAT_EQ(position.mX, 370.0f);
    EXPECT_FLOAT_EQ(position.mY, 280.0f);

    mReference->setBounds(-40, -40, 10, 10);
    // The bounds of the reference are read at each call, so moving it needs no new
    // ResolveReferences. Its lower right corner is now at -30, -30, which is raised to 0.
    position.ComputeAlignedPosition(placed);
    EXPECT_FLOAT_EQ(position.mX, 0.0f);
    EXPECT_FLOAT_EQ(position.mY, 0.0f);

    mReference->setBounds(300, 100, 50, 40);
    SmartComponent& wide = Place(500, 20);
    ReferencePosition centred = Read("<p rf-alignment=\"C\"/>");
    // Centring gives x = 300 + (50 - 500) / 2 = 75, and pulling the right edge inside the parent
    // gives 400 - 500 = -100. A component wider than its parent cannot fit, so this ends in an
    // error.
    EXPECT_TRUE(StartsWith(ReferencePositionErrorOf([&] { centred.InitRefPosition(wide); }),
                           "Component not well positionned - x:-100.000000("));
    // The exception comes before the division by the parent's size, so x is still in pixels.
    EXPECT_FLOAT_EQ(centred.mX, -100.0f);
}

TEST_F(ReferencePositionTest, ExplicitPositionsAreChecked)
{
    struct Case
    {
        std::string mXml;
        std::string mError;
    };
    // Explicit coordinates are refused and not pulled back: 390 + 30 = 420 passes the width 400,
    // and 290.5 + 20 = 310.5 passes the height 300. Touching the edge is accepted, as 370 + 30 =
    // 400 and 280 + 20 = 300 show.
    const Case cases[] = {
        {"<p rf-x=\"390\"/>", "Component too large - x:390.000000 w:30 pw:400 for component ref("},
        {"<p rf-x=\"0\" rf-y=\"290.5\"/>",
         "Component too high - y:290.500000 h:20 ph:300 for component ref("},
        {"<p rf-x=\"-1.5\"/>", "Component not well positionned - x:-1.500000("},
        {"<p rf-x=\"10\" rf-y=\"-2\"/>", "Component not well positionned - y:-2.000000("},
        {"<p rf-x=\"370\" rf-y=\"280\"/>", ""},
    };
    for (const Case& c : cases)
    {
        SmartComponent& placed = Place(30, 20);
        ReferencePosition position = Read(c.mXml);
        const std::string error = ReferencePositionErrorOf([&] { position.InitRefPosition(placed); });
        if (c.mError.empty())
        {
            EXPECT_EQ(error, "no error");
            EXPECT_TRUE(position.mExplicit);
            EXPECT_FLOAT_EQ(position.mX, 370.0f / 400.0f);
        }
        else
            EXPECT_TRUE(StartsWith(error, c.mError)) << error;
    }

    // A parent without size leaves the fractions at 0, not at a division by zero.
    mRoot.setSize(0, 0);
    SmartComponent& empty = Place(0, 0);
    ReferencePosition origin = Read("<p rf-x=\"0\" rf-y=\"0\"/>");
    origin.InitRefPosition(empty);
    EXPECT_EQ(origin.mX, 0.0f);
    EXPECT_EQ(origin.mY, 0.0f);
    // The size has to be restored because the next placement is again measured against 400x300.
    mRoot.setSize(400, 300);

    // Neither given: on top of the reference, left edges aligned.
    SmartComponent& placed = Place(30, 20);
    ReferencePosition onTop = Read("<p/>");
    onTop.InitRefPosition(placed);
    EXPECT_FALSE(onTop.mExplicit);
    // The left edge is that of the reference, 100, and the bottom edge meets its top: y = 100 - 20
    // = 80.
    EXPECT_FLOAT_EQ(onTop.mX, 100.0f / 400.0f);
    EXPECT_FLOAT_EQ(onTop.mY, 80.0f / 300.0f);
}

TEST_F(ReferencePositionTest, AttributesAndTheirOlderNames)
{
    // Attribute values are expressions over these constants: W/25 is 4, W/2 is 50 and W/4 is 25.
    mStore.AddDoubleConstant("W", 100.0, false);
    const std::string prefix = "Old xml parameter used for component popup: replace ";
    struct Case
    {
        std::string mXml;
        int32_t mAlignment;
        int32_t mPaddingX;
        int32_t mPaddingY;
        float mX;
        float mY;
        bool mChange;
        std::vector<std::string> mWarnings;
    };
    // Without an attribute the alignment is 128 and a coordinate is -1. An old name is read and
    // logged when the new one is absent. The old relative offsets become padding on a centred
    // alignment and are rounded, 2.5 to 3 and -2.5 to -3, whereas rf-padding-alignment is cut, 4.9
    // to 4.
    const Case cases[] = {
        {"<p/>", 128, 0, 0, -1.0f, -1.0f, true, {}},
        // The new name wins and nothing is logged.
        {"<p rf-alignment='C' custom-comp-placement='BO' rf-change-comp-pos='0' "
         "change-comp-pos='1'/>",
         0,
         0,
         0,
         -1.0f,
         -1.0f,
         false,
         {}},
        {"<p rf-x='0' custom-comp-x='7' rf-y='W' custom-comp-y='8'/>",
         128,
         0,
         0,
         0.0f,
         100.0f,
         true,
         {}},
        {"<p custom-comp-placement='BO' padding-around-comp='W/25' change-comp-pos='false'/>",
         3,
         4,
         4,
         -1.0f,
         -1.0f,
         false,
         {prefix + "custom-comp-placement by rf-alignment",
          prefix + "padding-around-comp by rf-padding-alignment",
          prefix + "change-comp-pos by rf-change-comp-pos"}},
        {"<p custom-comp-x='W/2' custom-comp-y='W/4'/>",
         128,
         0,
         0,
         50.0f,
         25.0f,
         true,
         {prefix + "custom-comp-x by rf-x", prefix + "custom-comp-y by rf-y"}},
        {"<p custom-comp-x-rel='2.5' custom-comp-y-rel='-2.5'/>",
         0,
         3,
         -3,
         -1.0f,
         -1.0f,
         true,
         {prefix + "custom-comp-x-rel by alignment and padding.",
          prefix + "custom-comp-y-rel by alignment and padding."}},
        {"<p rf-alignment='BO' rf-padding-alignment='4.9'/>", 3, 4, 4, -1.0f, -1.0f, true, {}},
    };
    for (const Case& c : cases)
    {
        ::Talvesk::Test::LogCapture log("gui warning\n");
        const ReferencePosition position = Read(c.mXml);
        EXPECT_EQ(position.mAlignment, c.mAlignment) << c.mXml;
        EXPECT_EQ(position.mPaddingX, c.mPaddingX) << c.mXml;
        EXPECT_EQ(position.mPaddingY, c.mPaddingY) << c.mXml;
        EXPECT_FLOAT_EQ(position.mX, c.mX) << c.mXml;
        EXPECT_FLOAT_EQ(position.mY, c.mY) << c.mXml;
        EXPECT_EQ(position.mChangePosition, c.mChange) << c.mXml;
        // The list is compared as a whole, so an extra, missing or reordered warning fails the
        // row.
        EXPECT_EQ(log.Messages(), c.mWarnings) << c.mXml;
        for (const std::string& category : log.Categories())
            EXPECT_EQ(category, "gui");
        for (const std::string& level : log.Levels())
            EXPECT_EQ(level, "warning");
    }
}

TEST_F(ReferencePositionTest, AlignmentWithAnExplicitPosition)
{
    EXPECT_TRUE(StartsWith(ReferencePositionErrorOf([&] { Read("<p rf-alignment=\"TO\" rf-x=\"5\"/>"); }),
                           "popup : rf-alignment is not compatible with rf-{x|y}[-rel]("));
    // An alignment given under its old name conflicts in the same way, and C conflicts too
    // although its code is 0.
    EXPECT_TRUE(StartsWith(ReferencePositionErrorOf([&] { Read("<p custom-comp-placement=\"C\" rf-y=\"5\"/>"); }),
                           "popup : rf-alignment is not compatible with rf-{x|y}[-rel]("));

    SmartComponent& placed = Place(30, 20);
    // The text "0" yields 128, the value for no alignment, which is why it may stand beside
    // explicit coordinates.
    ReferencePosition accepted = Read("<p rf-alignment=\"0\" rf-x=\"5\" rf-y=\"6\"/>");
    EXPECT_EQ(accepted.mAlignment, 128);
    accepted.InitRefPosition(placed);
    EXPECT_TRUE(accepted.mExplicit);
    EXPECT_FLOAT_EQ(accepted.mX, 5.0f / 400.0f);
    EXPECT_FLOAT_EQ(accepted.mY, 6.0f / 300.0f);

    // An explicit x alone leaves y not given, which does not place.
    ReferencePosition xOnly = Read("<p rf-x=\"5\"/>");
    EXPECT_TRUE(StartsWith(ReferencePositionErrorOf([&] { xOnly.InitRefPosition(placed); }),
                           "Component not well positionned - y:-1.000000("));
    // One given coordinate is enough to make the position explicit; the value -1 of the other is
    // then checked like any coordinate.
    EXPECT_TRUE(xOnly.mExplicit);
}

TEST_F(ReferencePositionTest, AlignmentTextTakesConstants)
{
    // References of the form ${name} are substituted from this syntax version on, before the
    // alignment text is parsed.
    mStore.SetSyntaxVersion(2);
    mStore.AddStringConstant("WHERE", "TOLI", false);
    EXPECT_EQ(Read("<p rf-alignment=\"${WHERE}\"/>").mAlignment, 17);
    EXPECT_TRUE(StartsWith(ReferencePositionErrorOf([&] { Read("<p rf-alignment=\"${NOPE}\"/>"); }),
                           "In string \"${NOPE}\", constant not found: NOPE"));
}

TEST_F(ReferencePositionTest, ReferencesResolveByNameAndTheLastIsCurrent)
{
    auto other = std::make_unique<SmartComponent>("other");
    mReference->addAndMakeVisible(other.get());
    SmartComponent* raw = other.release();
    // The new component hangs below "ref" and not directly below the root, so the lookup by name
    // has to search deeper than one level.
    mReference->AddChild(raw);

    ReferencePosition position;
    position.mReferenceNames = {"other", "ref"};
    position.ResolveReferences(mRoot);
    // The order of the names decides: listing "ref" last makes it current, although "other" lies
    // deeper in the tree.
    EXPECT_EQ(position.mCurrentReference, "ref");
    EXPECT_EQ(position.mReferences.at("other"), raw);
    EXPECT_EQ(position.mReferences.at("ref"), mReference);

    ReferencePosition missing;
    missing.mReferenceNames = {"ref", "ghost"};
    EXPECT_TRUE(StartsWith(ReferencePositionErrorOf([&] { missing.ResolveReferences(mRoot); }),
                           "[SmartComponent] Mandatory child ghost not found"));

    // Without a current reference nothing is placed.
    SmartComponent& placed = Place(30, 20);
    ReferencePosition unresolved;
    // Code 0 asks for centring, so it is the missing reference that keeps x at -1, and the call
    // returns without an error.
    unresolved.mAlignment = 0;
    unresolved.InitRefPosition(placed);
    EXPECT_FLOAT_EQ(unresolved.mX, -1.0f);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
