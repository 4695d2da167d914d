/*
 * Looks up slots, signals and attributes of a SmartComponent by name and checks what each one does
 * to the component, often by calling the typed function that the lookup returned. Slot names of
 * the form SetSomething are turned into attribute names, so the first tests cover that conversion,
 * the log lines of failed lookups and the typed setters. Later tests cover slots with fixed names,
 * signals shared by several watchers, the attribute table and the copying of a look. The fixture
 * keeps JUCE initialised for as long as a test's components exist.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "testsupport/src/LogCapture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
using ::Talvesk::Test::SignalProbe;

// A widget whose table adds one read-only attribute.
class Widget : public SmartComponent
{
public:
    using SmartComponent::SmartComponent;
    const AttributesTable& GetAttributes() const override
    {
        // The lambda runs once, at the first call on any Widget, and later instances share the
        // result, so nothing that belongs to one instance may go into the table.
        static const AttributesTable table = [this]
        {
            // The base call is qualified because a virtual call would come back into this function
            // while the static is still being initialised.
            AttributesTable t("widget", SmartComponent::GetAttributes());
            t.AddFixedAttribute("kind", std::string("widget"));
            return t;
        }();
        return table;
    }
};

// Gives an empty function both when the name is unknown and when the slot has another signature,
// so callers test the result before calling it.
template <typename Sig> SlotFunction<Sig> SlotOf(Slots& ioOwner, const std::string& inName)
{
    SignalSlotEntry entry;
    // The kind is compared before the cast because boost::any_cast to a value throws when the
    // stored type differs.
    if (!ioOwner.GetSlot(inName, entry) || entry.mType != kKindOf<Sig>)
        return {};
    return boost::any_cast<SlotFunction<Sig>>(entry.mValue);
}

class SmartComponentSlotsTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI mJuce;
};

TEST_F(SmartComponentSlotsTest, AttributeNamesFromSlotNames)
{
    // A hyphen goes before a capital that follows a small letter, and before the last capital of a
    // run when a small letter follows it: URLPath splits before P, while BgRGB keeps RGB whole.
    const std::pair<const char*, const char*> cases[] = {
        {"BgImageHover", "bg-image-hover"},
        {"URLPath", "url-path"},
        {"BgRGB", "bg-rgb"},
        {"BgColor", "bg-color"},
        {"AlphaHitTestThreshold", "alpha-hit-test-threshold"},
        {"URL", "url"},
        {"HTMLText", "html-text"},
        {"BgImageMarginX", "bg-image-margin-x"},
        {"tings", "tings"},
        {"Title", "title"},
    };
    for (const auto& [word, attribute] : cases)
        EXPECT_EQ(SmartComponent::AttributeNameFromSlotName(word), attribute) << word;
}

TEST_F(SmartComponentSlotsTest, AttributeSlotsMissingAndReadOnly)
{
    ::Talvesk::Test::LogCapture log;
    CLog::Get().SetCategoryLevel("gui", eLogDebug);
    Widget component("knob");
    SignalSlotEntry entry;
    // Nothing is left after the prefix, so there is no attribute to report and the lookup fails
    // without a log line.
    EXPECT_FALSE(component.GetSlot("Set", entry));
    EXPECT_TRUE(log.Matching("Slot Set:").empty());
    // Settings also begins with Set, so the rest, tings, is looked up as an attribute.
    EXPECT_FALSE(component.GetSlot("Settings", entry));
    EXPECT_EQ(log.Matching("Slot Settings: attribute 'tings' not found in component knob").size(), 1u);
    EXPECT_FALSE(component.GetSlot("SetKind", entry));
    EXPECT_EQ(log.Matching("Slot SetKind: attribute 'kind' is read only in component knob").size(), 1u);

    // The generic setter stays and logs at every call.
    auto setInt = SlotOf<void(const std::string&, int)>(component, "SetAttributeInt");
    ASSERT_TRUE(setInt);
    setInt("kind", 3);
    setInt("kind", 3);
    EXPECT_EQ(log.Matching("Slot SetAttributeInt: attribute 'kind' is read only in component knob").size(), 2u);
    // Here the attribute name is an argument, so a wrong one can be reported only when the slot is
    // called, not when it is looked up.
    setInt("nothing", 1);
    EXPECT_EQ(log.Matching("Slot SetAttributeInt: attribute 'nothing' not found in component knob").size(), 1u);
    // Widget does not add w itself; the call works because its table extends the base table.
    setInt("w", 40);
    EXPECT_EQ(component.getWidth(), 40);
}

TEST_F(SmartComponentSlotsTest, SetTitleAndTypedAttributeSlots)
{
    SmartComponent component("old");
    component.setBounds(0, 0, 100, 50);
    auto setTitle = SlotOf<void(const std::string&)>(component, "SetTitle");
    ASSERT_TRUE(setTitle);
    setTitle("new");
    // Both getters are read because the JUCE name and the component's own name have to change
    // together.
    EXPECT_EQ(component.getName(), "new");
    EXPECT_EQ(component.GetName(), "new");

    auto setX = SlotOf<void(int)>(component, "SetX");
    ASSERT_TRUE(setX);
    setX(10);
    EXPECT_EQ(component.getBounds(), juce::Rectangle<int>(10, 0, 100, 50));

    auto margin = SlotOf<void(double)>(component, "SetBgImageMarginX");
    ASSERT_TRUE(margin);
    margin(2.5);
    // The table holds no values of its own: the getter reads them from the component passed to it.
    // 2.5 is exact in binary, so plain equality is enough.
    EXPECT_EQ(component.GetAttributes().GetAttribute("bg-image-margin-x").getter(component).AsDouble(), 2.5);

    auto hover = SlotOf<void(const std::string&)>(component, "SetHoverColor");
    ASSERT_TRUE(hover);
    hover("FF102030");
    EXPECT_EQ(component.GetHoverDrawable().GetBackground().GetColour().getARGB(), 0xFF102030u);
    EXPECT_TRUE(component.GetRepaintsOnMouseActivity());
    // Alpha 00 makes the hover colour fully transparent, and the component stops repainting on
    // mouse activity.
    hover("00FFFFFF");
    EXPECT_FALSE(component.GetRepaintsOnMouseActivity());
}

TEST_F(SmartComponentSlotsTest, FixedSlots)
{
    SmartComponent parent("p");
    auto* child = new SmartComponent("c");
    // addChildComponent leaves the child hidden, unlike addAndMakeVisible, so the first toggle
    // below has to show it.
    parent.addChildComponent(child);
    parent.AddChild(child);

    auto toggle = SlotOf<void()>(*child, "OpenOrCloseVoid");
    ASSERT_TRUE(toggle);
    toggle();
    EXPECT_TRUE(child->isVisible());
    toggle();
    EXPECT_FALSE(child->isVisible());

    struct InterceptCase
    {
        const char* mSlot;
        int mValue;
        bool mSelf;
        bool mChildren;
    };
    // The plain slot sets both flags from its value. The other two change only the component's own
    // flag and leave children clickable: -1 means no for the Intercept slot, but yes for the
    // NotIntercept slot, which therefore also ends with self false.
    const InterceptCase intercept[] = {
        {"SetInterceptMouseClick", 1, true, true},
        {"SetInterceptMouseClick", 0, false, false},
        {"SetInterceptMouseClickAllowClickOnChildren", -1, false, true},
        {"SetInterceptMouseClickAllowClickOnChildren", 1, true, true},
        {"SetNotInterceptMouseClickAllowClickOnChildren", -1, false, true},
        {"SetNotInterceptMouseClickAllowClickOnChildren", 0, true, true},
    };
    for (const InterceptCase& c : intercept)
    {
        auto slot = SlotOf<void(int)>(*child, c.mSlot);
        ASSERT_TRUE(slot) << c.mSlot;
        // Both flags start as the opposite of what is expected, so a slot that leaves one of them
        // untouched fails.
        child->setInterceptsMouseClicks(!c.mSelf, !c.mChildren);
        slot(c.mValue);
        bool self = false;
        bool children = false;
        child->getInterceptsMouseClicks(self, children);
        EXPECT_EQ(self, c.mSelf) << c.mSlot << c.mValue;
        EXPECT_EQ(children, c.mChildren) << c.mSlot << c.mValue;
    }

    // Only the positive values disable: 1 and 7 do, 0 and -1 enable.
    const std::pair<int, bool> disabled[] = {{0, true}, {1, false}, {7, false}, {-1, true}};
    auto setDisabled = SlotOf<void(int)>(*child, "SetDisabled");
    for (const auto& [value, enabled] : disabled)
    {
        setDisabled(value);
        EXPECT_EQ(child->isEnabled(), enabled) << value;
    }
    auto setEnabled = SlotOf<void(int)>(*child, "SetEnabled");
    // The last case above left the child enabled, so -1 has to disable it actively.
    setEnabled(-1);
    EXPECT_FALSE(child->isEnabled());

    auto upper = SlotOf<void(const std::string&)>(*child, "SetTextUpperCase");
    // Only the ASCII letters are raised; the two bytes between them pass unchanged. The z also
    // ends the hex escape, which a hex digit in its place would extend.
    upper("ab\xc3\xa9z");
    EXPECT_EQ(child->GetText(), "AB\xc3\xa9Z");

    auto alpha = SlotOf<void(int)>(*child, "SetAlpha");
    // The slot takes 0 to 255 and the component holds a fraction, so 128 becomes about 0.502.
    alpha(128);
    EXPECT_NEAR(child->getAlpha(), 128.0f / 255.0f, 1e-6f);

    // No effect stack: no effect slot.
    SignalSlotEntry entry;
    EXPECT_FALSE(child->GetSlot("ActivateComponentFX_1", entry));
}

TEST_F(SmartComponentSlotsTest, EachSignalIsCreatedOnce)
{
    ::Talvesk::Test::LogCapture log;
    SmartComponent component("c");
    SignalProbe first;
    ASSERT_TRUE(first.Watch<void(int)>(component, "MouseHover"));
    // Asking the hook again must neither replace the signal nor drop its connections.
    EXPECT_TRUE(component.CreateSignal("MouseHover"));
    SignalProbe second;
    ASSERT_TRUE(second.Watch<void(int)>(component, "MouseHover"));
    component.mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {},
                                          {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                                          &component, juce::Time(), {}, juce::Time(), 0, false));
    // Had the signal been replaced, the first probe would still hang on the old one and its list
    // would be empty.
    EXPECT_EQ(first.Events(), std::vector<std::string>{"MouseHover(1)"});
    EXPECT_EQ(second.Events(), std::vector<std::string>{"MouseHover(1)"});
    SignalSlotEntry entry;
    EXPECT_FALSE(component.GetSignal("NoSuchSignal", entry));
}

TEST_F(SmartComponentSlotsTest, AttributeTable)
{
    SmartComponent parent("p");
    auto* child = new SmartComponent("c");
    parent.addChildComponent(child);
    parent.AddChild(child);
    const AttributesTable& table = child->GetAttributes();
    EXPECT_EQ(table.GetClassName(), "smartcomponent");
    const auto set = [&](const char* inName, AttributeValue inValue)
    { table.GetAttribute(inName).setter(*child, inValue); };
    const auto get = [&](const char* inName) { return table.GetAttribute(inName).getter(*child); };

    child->SetLayoutMode(2);
    set("using-scale", false);
    // Writing false to using-scale leaves mode 2 alone, whereas false for is-resizing resets the
    // mode to 0.
    EXPECT_EQ(child->GetLayoutMode(), 2);
    set("is-resizing", false);
    EXPECT_EQ(child->GetLayoutMode(), 0);
    set("using-desktop-scale", true);
    EXPECT_TRUE(get("using-desktop-scale").AsBool());

    set("fit-height-to-text", true);
    set("fit-width-to-text", true);
    // The two fit settings exclude each other and the one written last wins.
    EXPECT_FALSE(child->GetFitHeightToText());
    EXPECT_TRUE(child->GetFitWidthToText());

    // A JUCE component counts as enabled only if its parents are too, so the child still reads as
    // disabled after its own flag is cleared.
    parent.setEnabled(false);
    set("disable", false);
    EXPECT_TRUE(get("disable").AsBool());

    // The hover colour read back is the inherited background, not the declared default.
    child->SetBackgroundColour(juce::Colour(0xFF112233u));
    EXPECT_EQ(get("hover-color").AsColour().getARGB(), 0xFF112233u);

    EXPECT_EQ(get("tooltip-delay-ms").AsInt(), 350);
    EXPECT_EQ(get("max-width").AsInt(), -1);
    EXPECT_EQ(get("flex").AsInt(), -1);
    EXPECT_TRUE(get("force-scale-resize").AsBool());
    EXPECT_EQ(table.GetAttribute("alpha-hit-test-threshold").defaultValue.AsFloat(), 64.0f / 255.0f);
    // Flags are bits, so the mask lets the attribute carry others as well.
    EXPECT_EQ(table.GetAttribute("title").flags & kAttributeNotCopied, kAttributeNotCopied);
    EXPECT_EQ(table.GetAttribute("bg-image").flags & kAttributeImage, kAttributeImage);
    EXPECT_NE(table.FindAttribute("hover-text-color"), nullptr);
    EXPECT_NE(table.FindAttribute("disable-text-color"), nullptr);
}
TEST_F(SmartComponentSlotsTest, CopyLookTakesTheDrawableNotTheSettings)
{
    SmartComponent source("source");
    source.setBounds(0, 0, 30, 20);
    source.SetBackgroundColour(juce::Colour(0xFF204060u));
    source.SetBorderOn(true);
    source.SetLayoutMode(kLayoutScaled);
    SmartComponent target("target");
    target.CopyLookFrom(source);
    // The target had no size, so it takes the source's 30 x 20.
    EXPECT_EQ(target.getWidth(), 30);
    EXPECT_EQ(target.getHeight(), 20);
    EXPECT_EQ(target.GetBackground().GetColour().getARGB(), 0xFF204060u);
    EXPECT_TRUE(target.GetBorderOn());
    EXPECT_EQ(target.getName(), "target");
    EXPECT_EQ(target.GetLayoutMode(), kLayoutProportional);
    // A target with a size keeps it.
    SmartComponent sized("sized");
    sized.setBounds(0, 0, 5, 5);
    sized.CopyLookFrom(source);
    EXPECT_EQ(sized.getWidth(), 5);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
