/*
 * Checks how a component built from an XML element gets its bounds, flags, flex settings,
 * drawables and look and feel, and which error text a bad element gives. Build wraps the XML in a
 * snippet and has the component built under a parent, by default one of 400 x 300; ErrorOf does
 * the same and returns the message. Most tests walk a table of elements and empty the parent
 * between the cases. Constants used by expressions live in mShared and carry over from one build
 * to the next within a test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "basictools/exception/CException.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableLine.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using ::Talvesk::Test::BuildChild;
using ::Talvesk::Test::XmlSnippet;

// A parent marked as a flex container; its children read attributes such as align-self, which are
// skipped under a plain parent.
class FlexBox : public SmartComponent
{
public:
    explicit FlexBox(const std::string& inName) : SmartComponent(inName) { SetFlexContainer(true); }
};

class SmartComponentAttributesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The image manager is shared by the whole process. It is dropped before and after each
        // test, so that no image loaded from an earlier temporary folder is found again.
        TalveskImageManager::Kill();
        // Twice as wide as high, so the "scale" cases give a different number for each axis.
        juce::Image picture(juce::Image::ARGB, 200, 100, true);
        ASSERT_TRUE(::Talvesk::Test::WritePng(picture, mDir.Path() / "pic.png"));
        // Image names in the XML, such as pic.png, are looked up from this folder.
        Resources::GetInstance()->SetResourcesFolder(mDir.Path().string());
        mParent.setBounds(0, 0, 400, 300);
    }
    void TearDown() override { TalveskImageManager::Kill(); }

    SmartComponent& Build(const std::string& inXml, SmartComponent* inParent = nullptr)
    {
        // Stored in the fixture so that the element outlives the build.
        mSnippets.push_back(std::make_unique<XmlSnippet>(inXml));
        return BuildChild(inParent != nullptr ? *inParent : mParent, mSnippets.back()->Root(),
                          mShared);
    }
    // The text of the build's failure, without the throw site.
    std::string ErrorOf(const std::string& inXml, SmartComponent* inParent = nullptr)
    {
        try
        {
            Build(inXml, inParent);
        }
        catch (const CException& error)
        {
            const std::string text = error.what();
            // Cut at the last opening bracket, which begins the throw site. Brackets that belong
            // to the message, as in "(w=0.000000)", come earlier and are kept.
            return text.substr(0, text.rfind('('));
        }
        return "no exception";
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    ::Talvesk::Test::TempDir mDir{"kv-attributes"};
    SShared mShared;
    SmartComponent mParent{"p"};
    std::vector<std::unique_ptr<XmlSnippet>> mSnippets;
};

TEST_F(SmartComponentAttributesTest, PositionAndSize)
{
    struct Case
    {
        const char* mXml;
        juce::Rectangle<int> mBounds;
    };
    // center-x gives 200 - 100 / 2 = 150, but a written x wins over it. Fractions are cut off, not
    // rounded: 10.9 becomes 10. FILL takes what is left of the parent, 300 - 100 = 200. "scale"
    // follows the 200 x 100 picture, so a height of 50 gives a width of 100, and with no size at
    // all the picture's own is used.
    const Case cases[] = {
        {R"(<w title="a" center-x="200" y="0" w="100" h="10"/>)", {150, 0, 100, 10}},
        {R"(<w title="a" center-x="200" x="7" y="0" w="100" h="10"/>)", {7, 0, 100, 10}},
        {R"(<w title="a" x="10.9" y="3.99" w="20.5" h="10"/>)", {10, 3, 20, 10}},
        {R"(<w title="a" x="0" y="0" w="PW/2" h="FILL"/>)", {0, 0, 200, 300}},
        {R"(<w title="a" x="0" y="100" w="10" h="FILL"/>)", {0, 100, 10, 200}},
        {R"(<w title="a" bg-image="pic.png" x="0" y="0" h="50" w="scale"/>)", {0, 0, 100, 50}},
        {R"(<w title="a" bg-image="pic.png" x="0" y="0" w="50" h="scale"/>)", {0, 0, 50, 25}},
        {R"(<w title="a" bg-image="pic.png" x="1" y="2"/>)", {1, 2, 200, 100}},
    };
    for (const Case& c : cases)
    {
        SmartComponent& component = Build(c.mXml);
        EXPECT_EQ(component.getBounds(), c.mBounds) << c.mXml;
        // THIS_W must not remain once the component is built, or expressions of the next one could
        // pick it up.
        EXPECT_EQ(mShared.mDoubleConstants.count("THIS_W"), 0u);
        mParent.ClearChildren();
    }
}

TEST_F(SmartComponentAttributesTest, RelativePlacementFromThePreviousComponent)
{
    Build(R"(<w title="first" x="10" y="20" w="30" h="40"/>)");
    SmartComponent& next = Build(R"(<w title="second" offset-x="5" offset-y="1"/>)");
    // The first component ends at 10 + 30 = 40 and 20 + 40 = 60; the offsets of 5 and 1 are added
    // to those edges. Width and height are left out and so copied.
    EXPECT_EQ(next.getBounds(), juce::Rectangle<int>(45, 61, 30, 40));
    // "x" wins over the offset; the size still follows the previous component.
    SmartComponent& third = Build(R"(<w title="third" x="0" offset-x="5"/>)");
    // Without an offset-y the top is that of the previous component, 61, not its bottom edge.
    EXPECT_EQ(third.getBounds(), juce::Rectangle<int>(0, 61, 30, 40));
    // 45 + 30 / 2 = 60, the middle of the second component: the constant still describes the one
    // before the last built.
    EXPECT_EQ(mShared.mDoubleConstants.at("PXC"), 60.0);
}

TEST_F(SmartComponentAttributesTest, Failures)
{
    // A small holder of 100 x 50, so that the bounds cases need just small numbers. The flex box
    // has the same size and serves the align-self case.
    SmartComponent parent("holder");
    parent.setBounds(0, 0, 100, 50);
    FlexBox flex("box");
    flex.setBounds(0, 0, 100, 50);
    struct Case
    {
        const char* mXml;
        SmartComponent* mParent;
        std::string mError;
    };
    // The bounds check works on the values before they are cut to integers: 40.5 + 10 = 50.5
    // exceeds 50, although 40 + 10 would fit. The check for geometry out of range is separate and
    // still applies with check-bounds="0".
    const Case cases[] = {
        // Nothing gives a size: the height is checked before the width.
        {R"(<w title="c" x="0" y="0"/>)", &parent,
         "Height is negative or null for component c (h=0.000000)"},
        {R"(<w title="c" x="0" y="0" w="0" h="5"/>)", &parent,
         "Width is negative or null for component c (w=0.000000)"},
        {R"(<w title="c" y="0" w="1" h="1"/>)", &parent, "c: Attribute (x) required not defined"},
        {R"(<w title="c" bg-image="NO_IMAGE" x="0" y="0" h="1"/>)", &parent,
         "c: Attribute (w) required not defined"},
        {R"(<w title="c" bg-image="missing.png" x="0" y="0" w="1" h="1"/>)", &parent,
         "Can't find background image missing.png for component c"},
        {R"(<w title="c" bg-image="pic.png" x="0" y="0" w="scale" h="scale"/>)", &parent,
         "c: can't use 'scale' for both w and h."},
        {R"(<w title="c" x="0" y="0" w="10" h="scale"/>)", &parent,
         "c: 'scale' is available only when using an image to deduce the size."},
        {R"(<w title="c" x="90" y="0" w="20" h="5"/>)", &parent,
         "Horizontal Bounds Failure: c (x:90.000000,w:20.000000,right:110.000000) Parent : holder (w:100)\n"},
        {R"(<w title="c" x="0" y="40.5" w="20" h="10"/>)", &parent,
         "Vertical Bounds Failure: c (y:40.500000,h:10.000000,bot:50.500000) Parent : holder (h:50)\n"},
        {R"(<w title="c" x="-1" y="0" w="20" h="10"/>)", &parent,
         "Position X is negative for component c (x=-1.000000)"},
        // Geometry that no integer rectangle holds, bounds check or not.
        {R"(<w title="c" x="1" y="1000000*1000000" w="10" h="10" check-bounds="0"/>)", &parent,
         "Geometry out of range for component c (y=1000000000000.000000)"},
        {R"(<w title="c" x="0" y="0" w="268435457" h="10" check-bounds="0"/>)", &parent,
         "Geometry out of range for component c (w=268435457.000000)"},
        {R"(<w title="c" x="0" y="0" w="1" h="1" using-scale="1" using-desktop-scale="1"/>)",
         &parent, "c: Can't use both 'using-scale' and 'using-desktop-scale'"},
        {R"(<w title="c" x="0" y="0" w="10" h="10" excluded-region="1,2,3"/>)", &parent,
         "Excluded region must explicit x, y, w & h coordinates for component c"},
        {R"(<w title="c" x="0" y="0" w="10" h="10" popup-position="1"/>)", &parent,
         "Poupup position must be defined as a string \"x,y\" for component c"},
        {R"(<w title="c" x="0" y="0" w="10" h="10" popup-position="1,b"/>)", &parent,
         "x and y position for popup must be integers for component c"},
        {R"(<w title="c" x="0" y="0" w="10" h="10" tooltip-container="nobody"/>)", &parent,
         "The tooltip container nobody has not been found."},
        {R"(<w title="c" x="0" y="0" w="10" h="10" align-self="middle"/>)", &flex,
         "middle: 'middle' doesn't exist."},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ErrorOf(c.mXml, c.mParent), c.mError) << c.mXml;
        // A case may fail after its component was attached, so both the parent's own list and
        // JUCE's child list are emptied. Otherwise the next element could take it for its previous
        // component.
        c.mParent->ClearChildren();
        c.mParent->removeAllChildren();
    }
    // Outside a flex container the flex settings are not read.
    EXPECT_EQ(ErrorOf(R"(<w title="c" x="0" y="0" w="10" h="10" align-self="middle"/>)", &parent),
              "no exception");
    // The bounds check is the context's and the component's to switch off.
    EXPECT_EQ(ErrorOf(R"(<w title="d" x="90" y="0" w="20" h="5" check-bounds="0"/>)", &parent),
              "no exception");
    // One less than the width refused in the table, so this is the largest one accepted.
    EXPECT_EQ(ErrorOf(R"(<w title="e" x="0" y="0" w="268435456" h="10" check-bounds="0"/>)", &parent),
              "no exception");
}

TEST_F(SmartComponentAttributesTest, RegionsAndFlags)
{
    SmartComponent& component = Build(
        R"(<w title="c" x="0" y="0" w="100" h="50" excluded-region="c,c,10,10"
              extend-painting-bounds-by="5,5,5,5" alpha-hit-test-threshold="0.5*2"
              popup-position="12,-3" using-scale="1" hide="0"/>)");
    // The region is stored relative to the 100 x 50 component. "c" centres it: (100 - 10) / 2 = 45
    // gives 0.45 and (50 - 10) / 2 = 20 gives 0.4.
    const juce::Rectangle<float> region = component.GetExcludedRegion();
    EXPECT_FLOAT_EQ(region.getX(), 0.45f);
    EXPECT_FLOAT_EQ(region.getY(), 0.4f);
    EXPECT_FLOAT_EQ(region.getWidth(), 0.1f);
    EXPECT_FLOAT_EQ(region.getHeight(), 0.2f);
    // Also relative: 5 pixels on each side start at -5 / 100 and -5 / 50 and make the size 110 /
    // 100 and 60 / 50.
    const juce::Rectangle<double> extended = component.GetExtendedPaintingBounds();
    EXPECT_DOUBLE_EQ(extended.getX(), -0.05);
    EXPECT_DOUBLE_EQ(extended.getY(), -0.1);
    EXPECT_DOUBLE_EQ(extended.getWidth(), 1.1);
    EXPECT_DOUBLE_EQ(extended.getHeight(), 1.2);
    // The threshold was written as "0.5*2", but reading stops after the number, so it is 0.5 and
    // not 1.
    EXPECT_EQ(component.GetAlphaThreshold(), 0.5f);
    EXPECT_EQ(component.GetPopupPosition(), juce::Point<int>(12, -3));
    // using-scale="1" selects this layout mode.
    EXPECT_EQ(component.GetLayoutMode(), 2);
    EXPECT_TRUE(component.isVisible());
}
// The plain attributes every component reads: each written value is what the table reads
// back, and an element without it gives the table's default.
TEST_F(SmartComponentAttributesTest, PlainAttributesReadBackThroughTheTable)
{
    // Used by the cases that read a constant, as "${ON}" or within "ON * 20".
    mShared.mDoubleConstants["ON"] = 1.0;
    // A flex container is needed as the parent, since the flex rows of the table would otherwise
    // not be read.
    FlexBox flex("box");
    flex.setBounds(0, 0, 400, 300);
    struct Case
    {
        const char* mName;
        const char* mValue;
        double mRead;
        double mDefault;
    };
    // Whole-number attributes cut off the fraction, so "2.7" reads as 2. Margins must be smaller
    // than the component, which is 100 x 50 here: 99 and 49.5 are kept, while 100 and 50 read as
    // 0.
    const Case cases[] = {
        {"flex-order", "3", 3, 0},
        {"flex", "2.7", 2, -1},
        {"min-width", "5", 5, 0},
        {"max-width", "80", 80, -1},
        {"min-height", "6", 6, 0},
        {"max-height", "40", 40, -1},
        {"flex-margin-left", "1", 1, 0},
        {"flex-margin-right", "-2", -2, 0},
        {"flex-margin-top", "3", 3, 0},
        {"flex-margin-bottom", "4", 4, 0},
        {"force-scale-resize", "0", 0, 1},
        {"align-self", "stretch", 4, 0},
        {"align-self", "flex-end", 2, 0},
        {"bg-image-corners", "${ON}", 1, 0},
        {"bg-image-margin-x", "99", 99, 0},
        // A margin as large as the component is ignored.
        {"bg-image-margin-x", "100", 0, 0},
        {"bg-image-margin-y", "49.5", 49.5, 0},
        {"bg-image-margin-y", "50", 0, 0},
        // A plain decimal: what follows the number is ignored, and no expression is worked out.
        {"alpha-hit-test-threshold", "0.75xyz", 0.75, 64.0 / 255.0},
        {"alpha-hit-test-threshold", "ON", 0, 64.0 / 255.0},
        {"react-to-mouse-when-disabled", "true", 1, 0},
        {"tooltip-delay-ms", "ON * 20", 20, 350},
        {"check-bounds", "false", 0, 1},
    };
    // Each case is built twice, with and without the attribute, so that the value after a plain
    // build is compared with the default the table declares.
    for (const Case& c : cases)
        for (const bool written : {true, false})
        {
            const std::string attribute =
                written ? std::string(" ") + c.mName + "=\"" + c.mValue + "\"" : std::string();
            SmartComponent& component =
                Build(R"(<w title="c" x="0" y="0" w="100" h="50")" + attribute + "/>", &flex);
            const AttributeDescriptor* row = component.GetAttributes().FindAttribute(c.mName);
            // Stops the test on an unknown name, because the row is dereferenced next.
            ASSERT_NE(row, nullptr) << c.mName;
            // Compared as floats, since a value such as 64 / 255 has no exact form and may be held
            // in less than double precision.
            EXPECT_FLOAT_EQ(static_cast<float>(row->getter(component).AsDouble()),
                            static_cast<float>(written ? c.mRead : c.mDefault))
                << c.mName << "=" << c.mValue << (written ? "" : " left out");
            EXPECT_FLOAT_EQ(static_cast<float>(row->defaultValue.AsDouble()),
                            static_cast<float>(c.mDefault))
                << c.mName;
            // Done after the last use of the component, which must not be touched once the parent
            // has cleared its children.
            flex.ClearChildren();
            flex.removeAllChildren();
        }
    // The bounds check takes a plain boolean only, not a constant.
    EXPECT_NE(ErrorOf(R"(<w title="s" x="0" y="0" w="10" h="10" check-bounds="${ON}"/>)"),
              "no exception");
    // The tooltip text has its constants applied; left out, it is empty.
    mShared.SetSyntaxVersion(2);
    mShared.AddStringConstant("WHO", "synth", false);
    EXPECT_EQ(Build(R"(<w title="t" x="0" y="0" w="10" h="10" tooltip="the ${WHO}"/>)")
                  .GetTooltipText(),
              "the synth");
    EXPECT_EQ(Build(R"(<w title="u" x="0" y="0" w="10" h="10"/>)").GetTooltipText(), "");
}

TEST_F(SmartComponentAttributesTest, DisableConditionThroughConstants)
{
    // One constant is text and the other a number; the cases show that the condition takes a bare
    // name as well as the "${...}" form.
    mShared.AddStringConstant("LOCKED", "1", false);
    mShared.mDoubleConstants["OFF"] = 0.0;
    struct Case
    {
        const char* mXml;
        bool mEnabled;
    };
    const Case cases[] = {
        {R"(<w title="a" x="0" y="0" w="1" h="1" disable="true"/>)", false},
        {R"(<w title="b" x="0" y="0" w="1" h="1" disable="0"/>)", true},
        {R"(<w title="c" x="0" y="0" w="1" h="1" disable="LOCKED"/>)", false},
        {R"(<w title="d" x="0" y="0" w="1" h="1" disable="${OFF}"/>)", true},
    };
    for (const Case& c : cases)
    {
        // In JUCE isEnabled is also false under a disabled parent, so the parent has to be enabled
        // for the result to be the component's own.
        mParent.setEnabled(true);
        SmartComponent& component = Build(c.mXml);
        EXPECT_EQ(component.isEnabled(), c.mEnabled) << c.mXml;
        mParent.ClearChildren();
    }
}

TEST_F(SmartComponentAttributesTest, GraphicsAndLookAndFeel)
{
    SmartComponent& component = Build(
        R"(<w title="c" x="0" y="0" w="100" h="50">
             <lookandfeel/>
             <graphics>
               <drawable title="back" x="0" y="0" w="PW" h="PH"/>
               <line title="rule" x1="0" y1="0" x2="10" y2="0"/>
             </graphics>
           </w>)");
    // The drawables keep the order of the elements, so index 0 is "back" and index 1 the line; the
    // cast gives null for any other class.
    ASSERT_EQ(component.GetExtraDrawables().size(), 2u);
    EXPECT_EQ(component.GetExtraDrawables()[0]->GetName(), "back");
    EXPECT_NE(dynamic_cast<DrawableLine*>(component.GetExtraDrawables()[1]), nullptr);
    // Inside <graphics> the parent is the component itself, so PW is its width of 100 and not the
    // 400 of the fixture's parent.
    EXPECT_EQ(mShared.mDoubleConstants.at("PW"), 100.0);
    // The drawables leave no previous-component constant such as PXB behind for later elements.
    EXPECT_EQ(mShared.mDoubleConstants.count("PXB"), 0u);
    ASSERT_NE(component.GetOwnedLookAndFeel(), nullptr);
    // The component holds the look and feel it created and also uses it, instead of inheriting one
    // from its parent.
    EXPECT_EQ(&component.getLookAndFeel(), component.GetOwnedLookAndFeel());

    // The title is checked first, before the kind of drawable matters; the next element has one
    // and fails on its unknown tag instead.
    EXPECT_EQ(ErrorOf(R"(<w title="d" x="0" y="0" w="1" h="1"><graphics><drawable/></graphics></w>)"),
              "Attribute (title) required not defined");
    EXPECT_EQ(ErrorOf(R"(<w title="e" x="0" y="0" w="1" h="1"><graphics><circle title="o"/></graphics></w>)"),
              "Unknown drawable type : circle for drawable o");
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
