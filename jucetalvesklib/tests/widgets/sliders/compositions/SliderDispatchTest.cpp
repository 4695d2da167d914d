// The factory's choice of view and set from an element, its errors and what it records.
#include "jucetalvesklib/src/widgets/sliders/compositions/ComposedSliders.h"
#include "jucetalvesklib/tests/widgets/sliders/compositions/SliderCompositionsFixture.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using KnobFader = SliderComposer<SoftKnob, SliderSets::Fader, WithFader>;
using PlainKnob = SliderComposer<SoftKnob, NoFeature, WithNoFeature>;
using PlainBar = SliderComposer<SoftBar, NoFeature, WithNoFeature>;
using PlainSlider = SliderComposer<ISlider, NoFeature, WithNoFeature>;
} // namespace

// The view attribute is read only on the slider tag: a softbar with view='softknob' is still a
// plain softbar. The type 'slider' counts as no type and gives the same featureless class as
// leaving the attribute out.
TEST_F(SliderCompositionsTest, ViewComesFromTheTagAndFromViewOnlyOnSlider)
{
    struct Case
    {
        std::string mElement;
        // A std::type_info cannot be copied, so the struct holds a std::type_index, which can be
        // copied and compared.
        std::type_index mClass;
    };
    const std::vector<Case> cases{
        {"<softknob param='1' type='fader' fader-size='10'/>", typeid(KnobFader)},
        {"<slider param='1' view='softknob' type='fader' fader-size='10'/>", typeid(KnobFader)},
        {"<softbar param='1' view='softknob'/>", typeid(PlainBar)},
        {"<softknob param='1'/>", typeid(PlainKnob)},
        {"<softknob param='1' type=''/>", typeid(PlainKnob)},
        {"<softknob param='1' type='slider'/>", typeid(PlainKnob)},
        {"<slider param='1'/>", typeid(PlainSlider)},
    };
    for (const Case& c : cases)
    {
        auto slider = Create(c.mElement);
        // typeid on the dereferenced pointer gives the class of the object itself, so the match is
        // exact and a class merely derived from the expected one would fail.
        EXPECT_EQ(std::type_index(typeid(*slider)), c.mClass) << c.mElement;
    }
}

// Names are matched as written, so a capital letter or a space at either end makes them unknown.
// The error depends on whether a type was given: view 'nosuch' alone reports an unknown view,
// while 'nosuch' with type 'fader' reports an unknown slider and names both.
TEST_F(SliderCompositionsTest, NamesMatchingNothingAreErrors)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"<softknob param='1' type='Fader'/>",
         "ISlider: slider unknown. view:'softknob', type='Fader'"},
        {"<softknob param='1' type=' fader'/>",
         "ISlider: slider unknown. view:'softknob', type=' fader'"},
        {"<softknob param='1' type='fader '/>",
         "ISlider: slider unknown. view:'softknob', type='fader '"},
        {"<softbar param='1' type='AutoFade'/>",
         "ISlider: slider unknown. view:'softbar', type='AutoFade'"},
        {"<softbar param='1' type='nofeature'/>",
         "ISlider: slider unknown. view:'softbar', type='nofeature'"},
        {"<softbar param='1' type='randomfaderandtooltip'/>",
         "ISlider: slider unknown. view:'softbar', type='randomfaderandtooltip'"},
        {"<slider param='1' view='nosuch'/>", "ISlider: view unknown:'nosuch'"},
        {"<slider param='1' view='SoftKnob'/>", "ISlider: view unknown:'SoftKnob'"},
        {"<slider param='1' view='nosuch' type='fader'/>",
         "ISlider: slider unknown. view:'nosuch', type='fader'"},
    };
    for (const auto& [element, message] : cases)
        EXPECT_EQ(CreationError(element), message) << element;
}

// The two lookups split the work. CreateComposedSlider handles only real feature sets and answers
// null for the type "slider", which a caller must take to CreateNoFeatureSlider. An unknown view
// gives null in both, not an exception, so the error text has to come from the caller.
TEST_F(SliderCompositionsTest, LookupsAnswerNullAndViewNamesAreExact)
{
    ::Talvesk::Test::XmlSnippet element("<softknob param='1'/>");
    EXPECT_EQ(CreateComposedSlider("softknob", "", element.Root(), "S", nullptr, mShared), nullptr);
    EXPECT_EQ(CreateComposedSlider("softknob", "slider", element.Root(), "S", nullptr, mShared),
              nullptr);
    EXPECT_EQ(CreateComposedSlider("knob", "fader", element.Root(), "S", nullptr, mShared),
              nullptr);
    EXPECT_EQ(CreateNoFeatureSlider("knob", element.Root(), "S", nullptr, mShared), nullptr);
    EXPECT_NE(CreateNoFeatureSlider("softknob", element.Root(), "S", nullptr, mShared), nullptr);

    for (const char* name : {"slider", "softbar", "softknob", "softimageknob", "slidingknob",
                             "imageslider", "textslider", "imagetextslider", "curveslopeslider"})
        EXPECT_TRUE(IsSliderViewName(name)) << name;
    // Near misses in case, spacing and plural are refused, and so is "fader", which names a type
    // and not a view.
    for (const char* name : {"", "Slider", "softknob ", " softbar", "knob", "sliders", "fader"})
        EXPECT_FALSE(IsSliderViewName(name)) << name;
}

// With recording on, a build adds "ISlider" and one more name: type and view joined by an
// underscore, or the view alone when no type was given. The name follows the element and not the
// class, so type='slider' is recorded as "slider_softknob" although it builds the plain knob.
TEST_F(SliderCompositionsTest, RecordsTheKindsItBuilds)
{
    const std::vector<std::pair<std::string, std::set<std::string>>> cases{
        {"<softknob param='1' type='fader' fader-size='10'/>", {"ISlider", "fader_softknob"}},
        {"<slider param='1' view='softbar'/>", {"ISlider", "softbar"}},
        {"<softknob param='1' type='slider'/>", {"ISlider", "slider_softknob"}},
    };
    for (const auto& [element, kinds] : cases)
    {
        // Cleared in each round so that names from the previous case cannot satisfy or spoil the
        // comparison.
        mShared.mUsedComponents.clear();
        mShared.mRecordUsedComponents = true;
        // The slider is destroyed at once; the record is kept in mShared and does not depend on
        // it.
        Create(element);
        EXPECT_EQ(mShared.mUsedComponents, kinds) << element;
    }
    mShared.mUsedComponents.clear();
    mShared.mRecordUsedComponents = false;
    // With the flag off, the same kind of build must leave the cleared set empty.
    Create("<softknob param='1'/>");
    EXPECT_TRUE(mShared.mUsedComponents.empty());
}

TEST_F(SliderCompositionsTest, TypeAndViewComeFromTheStyleAndConstants)
{
    ::Talvesk::Test::XmlSnippet style("<style view='softknob' type='fader' fader-size='10'/>");
    // The element below names only its parameter and this style, so view, type and fader size can
    // come from nowhere else. Reaching KnobFader shows that the style is applied before the class
    // is chosen.
    mShared.mPredefinedStyles["knobs"] = style.Root();
    auto styled = Create("<slider param='1' predefined-style='knobs'/>");
    EXPECT_EQ(std::type_index(typeid(*styled)), std::type_index(typeid(KnobFader)));
}

TEST_F(SliderCompositionsTest, BareSliderAnswersNoTypeAndItsView)
{
    auto plain = Create("<slider param='1'/>");
    // The qualified call skips any override and asks ISlider's own version.
    EXPECT_EQ(plain->ISlider::GetTypeName(), "");
    EXPECT_EQ(plain->GetViewName(), "slider");
    auto knob = Create("<softknob param='1' type='mapped_sensitivity'/>");
    EXPECT_EQ(knob->GetTypeName(), "mapped_sensitivity");
}
} // namespace Talvesk::JuceTalveskLib::SliderTest

namespace Talvesk::JuceTalveskLib::SliderTest
{
// The two views offer the same attribute names but keep separate tables, each with its own class
// name. Only the names are compared, so an attribute added to one view alone fails here, while a
// differing descriptor would not.
TEST_F(SliderCompositionsTest, DigitStripTablesCopyTheStripSlidersEntries)
{
    auto strip = Create(SliderElement("imageslider", "fader", {"WithFader"}));
    auto digits = Create(SliderElement("imagetextslider", "fader", {"WithFader"}));
    EXPECT_EQ(digits->GetAttributes().GetClassName(), "imagetextslider");
    EXPECT_NE(&digits->GetAttributes(), &strip->GetAttributes());
    std::set<std::string> stripNames;
    std::set<std::string> digitNames;
    for (const auto& [name, entry] : strip->GetAttributes().GetAll())
        stripNames.insert(name);
    for (const auto& [name, entry] : digits->GetAttributes().GetAll())
        digitNames.insert(name);
    EXPECT_EQ(digitNames, stripNames);
}

TEST_F(SliderCompositionsTest, TypeEntryIsFixed)
{
    auto fader = Create(SliderElement("softbar", "fader", {"WithFader"}));
    auto twice = Create(SliderElement("softbar", "double", {"WithSecondaryParam"}));
    // The descriptor belongs to the table and not to one slider, which is why the setter and
    // getter below are handed the slider to work on.
    const DeclarativeUI::AttributeDescriptor& type = twice->GetAttributes().GetAttribute("type");
    // The write is accepted without effect: after setting "fader" the getter still answers
    // "double", because the type is settled by the class that was built.
    type.setter(*twice, DeclarativeUI::AttributeValue(std::string("fader")));
    EXPECT_EQ(type.getter(*twice).AsString(), "double");
    // Copying between two sets of one view leaves each its own type.
    twice->CopyAttributesFrom(*fader);
    EXPECT_EQ(type.getter(*twice).AsString(), "double");
    EXPECT_EQ(twice->GetTypeName(), "double");
    // The view's own table holds neither "type" nor any feature entry.
    SoftBar bar("B", {}, &mGenerator, {kMainId});
    // The qualified call reads SoftBar's own table, where FindAttribute answers null for a name
    // that is absent.
    EXPECT_EQ(bar.SoftBar::GetAttributes().FindAttribute("type"), nullptr);
    EXPECT_EQ(bar.SoftBar::GetAttributes().FindAttribute("fader-size"), nullptr);
}
} // namespace Talvesk::JuceTalveskLib::SliderTest
