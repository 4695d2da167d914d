/*
 * Pins down how slider settings travel from text to ISliderAttribute records and to a live
 * ISlider. The first test calls the free parsers directly. The fixture tests wrap an XML snippet,
 * mostly read it through ISlider::GetISliderAttribute together with shared styles, and compare the
 * resulting record or the error message. The last test leaves XML aside and works through the
 * attribute table, whose getters and setters act on a real slider.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"
#include "jucetalvesklib/tests/widgets/sliders/SliderTestRig.h"
#include "testsupport/src/ThrownError.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::SliderTest
{
namespace
{
using ::Talvesk::Test::XmlSnippet;

using ::Talvesk::Test::ErrorOf;

TEST(SliderAttributesTest, TextParsersAndTheirErrors)
{
    struct SnapCase
    {
        std::string mText;
        // Left empty when the text must be refused; the loop then compares the error message
        // instead of a value.
        std::optional<SnapToPrecision> mMode;
    };
    // All and None each have two spellings, and matching is case-sensitive: "all" parses while
    // "All" is refused with the text echoed back. The empty text is refused too rather than
    // falling back to a default.
    const SnapCase snaps[] = {
        {"1", SnapToPrecision::All},       {"all", SnapToPrecision::All},
        {"0", SnapToPrecision::None},      {"none", SnapToPrecision::None},
        {"main", SnapToPrecision::Main},   {"features", SnapToPrecision::Features},
        {"All", std::nullopt},             {"", std::nullopt},
    };
    for (const SnapCase& c : snaps)
    {
        if (c.mMode)
            EXPECT_EQ(ParseSnapToPrecision(c.mText), *c.mMode) << c.mText;
        else
            EXPECT_EQ(ErrorOf([&] { ParseSnapToPrecision(c.mText); }),
                      "Unknown value for snap-to-precision: " + c.mText);
    }

    struct ReleaseCase
    {
        std::string mText;
        std::optional<DragReleasePosition> mPosition;
    };
    const ReleaseCase releases[] = {
        {"click", DragReleasePosition::Click},
        {"middle", DragReleasePosition::Middle},
        {"value", DragReleasePosition::Value},
        {"clip-to-bounds", DragReleasePosition::ClipToBounds},
        {"Click", std::nullopt},
    };
    for (const ReleaseCase& c : releases)
    {
        // The second argument becomes the prefix of the message. The expected message spells out
        // 'Click', so it fits only that one refused row; another refused text would need its own
        // message.
        if (c.mPosition)
            EXPECT_EQ(ParseDragReleasePosition(c.mText, "knob"), *c.mPosition) << c.mText;
        else
            EXPECT_EQ(ErrorOf([&] { ParseDragReleasePosition(c.mText, "knob"); }),
                      "knob: unknown drag-release-pos : 'Click'");
    }

    struct ModifierCase
    {
        std::string mText;
        int32_t mFlags;
    };
    // Flags add up as bits: shift 1 plus left 16 gives 17, and alt 4 plus shift 1 plus right 32
    // gives 37. "any" drops what was collected before it, so "ctrl+any+alt" goes 2, 0, 4 and ends
    // at 4, not 6. Order therefore matters around "any".
    const ModifierCase modifiers[] = {
        {"shift+left", 17}, {"ctrl+any+alt", 4}, {"any", 0},  {"cmd", 2},
        {"right", 32},      {"middle+ctrl", 66}, {"alt+shift+right", 37},
    };
    for (const ModifierCase& c : modifiers)
        EXPECT_EQ(ParseMouseModifiers(c.mText), c.mFlags) << c.mText;
    // The message quotes just the unknown part, not the whole text.
    EXPECT_EQ(ErrorOf([] { ParseMouseModifiers("shift+meta"); }), "unknown mouse modifier 'meta'");
    // A trailing plus leaves an empty last part, which is refused rather than ignored.
    EXPECT_EQ(ErrorOf([] { ParseMouseModifiers("shift+"); }), "unknown mouse modifier ''");
}

class SliderElementTest : public ::testing::Test
{
protected:
    // The snippet lives only for this call, so tests look at the returned record and not at XML
    // nodes.
    ISliderAttribute Read(const std::string& inElement)
    {
        XmlSnippet element(inElement);
        ISliderAttribute record;
        ISlider::GetISliderAttribute(element.Root(), mShared, record);
        return record;
    }
    std::string ReadError(const std::string& inElement)
    {
        return ErrorOf([&] { Read(inElement); });
    }

    // Holds the named styles. A test that needs one must register it here before calling Read.
    UI::SShared mShared;
};

TEST_F(SliderElementTest, DefaultsAndValuesReadFromTheElement)
{
    const ISliderAttribute defaults = Read("<knob/>");
    EXPECT_EQ(defaults.mOrientation, 0);
    EXPECT_FLOAT_EQ(defaults.mSensitivity, 0.004f);
    // One sixteenth of the default sensitivity: 0.004 / 16 = 0.00025. The same ratio turns 0.008
    // into 0.0005 further down.
    EXPECT_FLOAT_EQ(defaults.mFineSensitivity, 0.00025f);
    EXPECT_TRUE(defaults.mUnboundedDrag);
    EXPECT_TRUE(defaults.mSliderTooltip);
    EXPECT_TRUE(defaults.mDiscreteAutoSensitivity);
    EXPECT_FALSE(defaults.mOwnMapping);
    EXPECT_FALSE(defaults.mPrecisionGiven);
    EXPECT_EQ(defaults.mAutomaticResetMs, -1);
    EXPECT_EQ(defaults.mWheelItemsOffset, 1);
    EXPECT_FLOAT_EQ(defaults.mDiscreteWheelStep, 0.1f);
    EXPECT_EQ(defaults.mDragReleasePosition, DragReleasePosition::Click);
    EXPECT_EQ(defaults.mSnapToPrecision, SnapToPrecision::All);
    EXPECT_FALSE(defaults.mCustomResetValue.has_value());

    // Booleans are accepted both as '1' and as 'true'. The reset time is evaluated as an
    // expression, so '2*50' becomes 100.
    const ISliderAttribute read = Read(
        "<knob horizontal='1' reverse='true' sensitivity='0.008' use-wheel='1' "
        "drag-release-pos='value' snap-to-precision='main' automatic-reset-ms='2*50' "
        "custom-reset-value='0.25' discrete-wheel-step-mapped='0.5' wheel-nb-items-offset='3' "
        "show-standard-tooltip='Gain: @' unbounded-drag='false' mapping-precision='2'/>");
    EXPECT_EQ(read.mOrientation, 1);
    EXPECT_TRUE(read.mReverse);
    EXPECT_FLOAT_EQ(read.mSensitivity, 0.008f);
    // Without its own attribute the fine sensitivity follows the sensitivity.
    EXPECT_FLOAT_EQ(read.mFineSensitivity, 0.0005f);
    EXPECT_TRUE(read.mUseWheel);
    EXPECT_EQ(read.mDragReleasePosition, DragReleasePosition::Value);
    EXPECT_EQ(read.mSnapToPrecision, SnapToPrecision::Main);
    EXPECT_EQ(read.mAutomaticResetMs, 100);
    ASSERT_TRUE(read.mCustomResetValue.has_value());
    EXPECT_FLOAT_EQ(*read.mCustomResetValue, 0.25f);
    EXPECT_FLOAT_EQ(read.mDiscreteWheelStep, 0.5f);
    EXPECT_EQ(read.mWheelItemsOffset, 3);
    EXPECT_EQ(read.mSliderTooltipText, "Gain: @");
    EXPECT_FALSE(read.mUnboundedDrag);
    EXPECT_EQ(read.mMappingPrecision, 2);
    // Giving one of the two precisions is enough to set mPrecisionGiven; the other stays at -1.
    EXPECT_EQ(read.mMappingFinePrecision, -1);
    EXPECT_TRUE(read.mPrecisionGiven);
}

TEST_F(SliderElementTest, MappingAttributes)
{
    // The two ends alone create an own mapping, with no "mapping" attribute needed. It is linear:
    // halfway is 20 + 0.5 * (20000 - 20) = 10010.
    const ISliderAttribute range = Read("<knob mapping-min='20' mapping-max='20000'/>");
    EXPECT_TRUE(range.mOwnMapping);
    EXPECT_FLOAT_EQ(range.mMapping.GetMin(), 20.0f);
    EXPECT_FLOAT_EQ(range.mMapping.GetMax(), 20000.0f);
    EXPECT_FLOAT_EQ(range.mMapping.ToValue(0.5f), 10010.0f);
    EXPECT_EQ(range.mMapping.GetPrecision(), -1);

    // Raw decimal texts: leading blanks skipped, reading stops at the first odd character.
    const ISliderAttribute raw = Read("<knob mapping-min=' 5x' mapping-max='abc' "
                                      "mapping-precision-finetune='3 decimals'/>");
    EXPECT_FLOAT_EQ(raw.mMapping.GetMin(), 5.0f);
    // A text with no leading number reads as 0 and raises no error, even though the maximum then
    // lies below the minimum of 5.
    EXPECT_FLOAT_EQ(raw.mMapping.GetMax(), 0.0f);
    EXPECT_EQ(raw.mMappingFinePrecision, 3);
    EXPECT_TRUE(raw.mPrecisionGiven);

    // Giving just one end is an error that names the absent one, whether or not "mapping" is
    // present.
    EXPECT_EQ(ReadError("<knob mapping='linear' mapping-min='0'/>"),
              "Attribute (mapping-max) required not defined");
    EXPECT_EQ(ReadError("<knob mapping-max='1'/>"), "Attribute (mapping-min) required not defined");
    EXPECT_EQ(ReadError("<knob snap-to-precision='Main'/>"),
              "Unknown value for snap-to-precision: Main");
    // The prefix is the element's own name, here fader, so the same bad value reads differently on
    // another element.
    EXPECT_EQ(ReadError("<fader drag-release-pos='Middle'/>"),
              "fader: unknown drag-release-pos : 'Middle'");
}

TEST_F(SliderElementTest, AttributesMissingOnTheElementComeFromItsStyle)
{
    XmlSnippet style("<style sensitivity='0.002' use-wheel='true' drag-release-pos='middle'/>");
    // The style snippet is a local of the test, so its nodes still exist when Read looks the style
    // up by name.
    mShared.mPredefinedStyles["soft"] = style.Root();
    const ISliderAttribute record =
        Read("<knob predefined-style='soft' drag-release-pos='clip-to-bounds'/>");
    EXPECT_FLOAT_EQ(record.mSensitivity, 0.002f);
    EXPECT_TRUE(record.mUseWheel);
    // Both the style and the element set this one, and the element wins. The two values above come
    // from the style alone.
    EXPECT_EQ(record.mDragReleasePosition, DragReleasePosition::ClipToBounds);
}

TEST_F(SliderElementTest, MouseModifierAttributesReadFromElementOrStyle)
{
    XmlSnippet style("<style mod-keys='alt'/>");
    XmlSnippet element("<knob drag-keys='shift+left' empty=''/>");
    const auto* node = element.Root();
    // The lookup goes element, then style, then the fallback, here 99. An attribute that is
    // present but empty also yields the fallback instead of the parser's error.
    EXPECT_EQ(GetMouseModifiersAttribute("drag-keys", node, style.Root(), 99, mShared), 17);
    EXPECT_EQ(GetMouseModifiersAttribute("mod-keys", node, style.Root(), 99, mShared), 4);
    EXPECT_EQ(GetMouseModifiersAttribute("empty", node, style.Root(), 99, mShared), 99);
    EXPECT_EQ(GetMouseModifiersAttribute("absent", node, style.Root(), 99, mShared), 99);
}

TEST(SliderTableTest, EntriesReadAndWriteTheSettings)
{
    // Declared first so that JUCE is running before the slider is built and is shut down only
    // after the slider is gone.
    juce::ScopedJuceInitialiser_GUI juce;
    SliderGenerator generator;
    ISlider slider("S", {}, &generator, {5});
    slider.setSize(40, 40);
    const UI::AttributesTable& table = slider.GetAttributes();
    EXPECT_EQ(table.GetClassName(), "slider");
    // The base component's entries are there too.
    EXPECT_GT(table.Size(), 15u);
    // The temporary slider returns the same table object: the table belongs to the class and not
    // to an instance, so entries must not hold per-slider state.
    EXPECT_EQ(&table, &ISlider("T", {}, &generator, {5}).GetAttributes());

    const UI::AttributeDescriptor& wheel = table.GetAttribute("use-wheel");
    EXPECT_FALSE(wheel.getter(slider).AsBool());
    wheel.setter(slider, UI::AttributeValue(true));
    EXPECT_TRUE(slider.mUseWheel);

    const UI::AttributeDescriptor& release = table.GetAttribute("drag-release-pos");
    ASSERT_TRUE(release.parser);
    // Text goes through the entry's parser first, and the setter takes the parsed value. The
    // getter then reports the position as its integer, 1 for Middle.
    release.setter(slider, release.parser("middle", "S"));
    EXPECT_EQ(slider.mDragReleasePosition, DragReleasePosition::Middle);
    EXPECT_EQ(release.getter(slider).AsInt(), 1);
    EXPECT_THROW(release.parser("Middle", "S"), CException);

    table.GetAttribute("show-standard-tooltip").setter(slider, UI::AttributeValue("Level @"));
    EXPECT_EQ(slider.mSliderTooltipText, "Level @");
    table.GetAttribute("discrete-wheel-step-mapped").setter(slider, UI::AttributeValue(0.25));
    EXPECT_FLOAT_EQ(slider.mDiscreteWheelStep, 0.25f);
    // The element reader accepts these names, but the table has no entry for them. FindAttribute
    // reports that with a null pointer.
    for (const char* xmlOnly : {"sensitivity", "snap-to-precision", "automatic-reset-ms"})
        EXPECT_EQ(table.FindAttribute(xmlOnly), nullptr) << xmlOnly;
}
} // namespace
} // namespace Talvesk::JuceTalveskLib::SliderTest
