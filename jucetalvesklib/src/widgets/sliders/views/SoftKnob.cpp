/*
 * Turns a list of attribute rows into a rotary slider: the rows reset it, load it and expose it at
 * run time, and loading then fills in the sizes, fonts and flags that depend on several of them.
 * Positions from 0 to 1 become angles measured clockwise from the top, and the geometry helpers
 * shared by painting, repaint areas and pointer tests keep these in agreement. Pointer moves set a
 * zone (ring, centre or none), which Draw reads to choose colours. Draw paints in layers from back
 * to front, sending the ring parts through one arc routine. Features use the same helpers to draw
 * their spans, regions and markers.
 */
#include "jucetalvesklib/src/widgets/sliders/views/SoftKnob.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/DrawableAttributeNames.h"
#include "constants/PluginMainConstants.h"
#include "constants/SliderFeatureSetNames.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/graphics/Drawables/FilledDrawable.h"
#include "jucetalvesklib/src/graphics/Drawables/StrokeDrawable.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Compared exactly, so an explicit 0x00000000 counts as a given colour although it paints nothing
// either.
const juce::Colour kSoftKnobUnset(0x00FFFFFFu);
constexpr float kPi = juce::MathConstants<float>::pi;
constexpr float kTwoPi = juce::MathConstants<float>::twoPi;

bool SoftKnobIsSet(juce::Colour inColour)
{
    return inColour != kSoftKnobUnset;
}

// inOver painted over inBase; a clear overlay leaves the colour exact.
juce::Colour SoftKnobUnder(juce::Colour inBase, juce::Colour inOver)
{
    if (inOver.getAlpha() == 0)
        return inBase;
    // With both colours clear the test above has already returned the base, so an unset colour is
    // still unset after the call.
    if (inBase.getAlpha() == 0)
        return inOver;
    return inBase.overlaidWith(inOver);
}

// The clamp is needed because the factor comes from callers and may fall outside 0 to 1: an alpha
// of 0.5 with a factor of 3 gives 1.5, which is cut to 1.
juce::Colour ScaledAlpha(juce::Colour inColour, float inFactor)
{
    const float alpha = std::clamp(inColour.getFloatAlpha() * inFactor, 0.0f, 1.0f);
    return inColour.withAlpha(alpha);
}

// A font that raises CException is logged and replaced by JUCE's default font, so a bad font name
// doesn't stop the knob from loading. Other exception types pass through.
juce::Font LoadFont(const std::string& inName)
{
    try
    {
        return AFont::GetInstance()->GetFont(inName);
    }
    catch (const CException& inError)
    {
        TLOG("gui", eLogError, "Knob font " << inName << " : " << inError.what());
        return juce::Font();
    }
}

using ColourMember = juce::Colour SoftKnob::*;

// A float compares unordered as equal, so a NaN is never stored.
bool Differs(float inOld, float inNew)
{
    return inNew < inOld || inNew > inOld;
}
// Two floats pick the overload above; bools and colours come here, where plain inequality is
// enough.
template <class V> bool Differs(const V& inOld, const V& inNew)
{
    return inOld != inNew;
}

// The ring gradient rows. Each value is converted or parsed first, so a bad one changes nothing
// and asks for no repaint; a good one goes in through the editing accessor, which repaints.
void AddRingGradientEntries(UI::AttributesTable& ioTable, const std::string& inPrefix)
{
    using UI::AttributesHolder;
    using UI::AttributeType;
    using UI::AttributeValue;
    const auto get = [](const AttributesHolder& inHolder) -> const Gradient&
    { return dynamic_cast<const SoftKnob&>(inHolder).GetRingGradient(); };
    // Each call asks for a repaint, so the setters below call it once per write and only after the
    // value has been converted.
    const auto edit = [](AttributesHolder& ioHolder) -> Gradient&
    { return dynamic_cast<SoftKnob&>(ioHolder).EditRingGradient(); };
    ioTable.AddAttribute(
        inPrefix + std::string(DrawableAttributeNames::kGradientSizeAttributeName),
        AttributeType::Double, 1.0,
        [get](const AttributesHolder& inHolder)
        { return AttributeValue(static_cast<double>(get(inHolder).mSize)); },
        [edit](AttributesHolder& ioHolder, const AttributeValue& inValue)
        {
            const float size = inValue.AsFloat();
            edit(ioHolder).mSize = size;
        });
    ioTable.AddAttribute(
        inPrefix + std::string(DrawableAttributeNames::kGradientTypeAttributeName),
        AttributeType::Int, int32_t{0},
        [get](const AttributesHolder& inHolder) { return AttributeValue(get(inHolder).mType); },
        [edit](AttributesHolder& ioHolder, const AttributeValue& inValue)
        {
            const int32_t type = inValue.AsInt();
            edit(ioHolder).mType = type;
        });
    ioTable.AddAttribute(
        inPrefix + std::string(DrawableAttributeNames::kMirrorGradientAttributeName),
        AttributeType::Bool, false,
        [get](const AttributesHolder& inHolder) { return AttributeValue(get(inHolder).mMirror); },
        [edit](AttributesHolder& ioHolder, const AttributeValue& inValue)
        {
            const bool mirror = inValue.AsBool();
            edit(ioHolder).mMirror = mirror;
        });
    ioTable.AddAttribute(
        inPrefix + std::string(DrawableAttributeNames::kGradientColorAttributeName),
        AttributeType::String, std::string(),
        [get](const AttributesHolder& inHolder)
        { return AttributeValue(get(inHolder).StopsToText()); },
        [get, edit](AttributesHolder& ioHolder, const AttributeValue& inValue)
        {
            // The text is parsed into a copy of the current gradient, and just the stops are moved
            // back. A parse that throws leaves the knob as it was, and whatever else the parser
            // touches in the copy is dropped.
            Gradient parsed = get(ioHolder);
            parsed.InitFromAttribute(inValue.AsString(), nullptr);
            edit(ioHolder).mStops = std::move(parsed.mStops);
        });
    ioTable.AddAttribute(
        inPrefix + std::string(DrawableAttributeNames::kGradientDirectionAttributeName),
        AttributeType::String, std::string("down"),
        [get](const AttributesHolder& inHolder)
        { return AttributeValue(get(inHolder).DirectionToText()); },
        [edit](AttributesHolder& ioHolder, const AttributeValue& inValue)
        {
            // The direction text becomes two points, in the order x0, y0, x1, y1. The reference is
            // taken once so that the four writes share one repaint.
            const std::array<float, 4> direction = GradientDirection(inValue.AsString(), "");
            Gradient& gradient = edit(ioHolder);
            gradient.mX0 = direction[0];
            gradient.mY0 = direction[1];
            gradient.mX1 = direction[2];
            gradient.mY1 = direction[3];
        });
}

// The ten settings of one centre outline, as suffix, field and default.
template <class Visit> void VisitOutlineSettings(bool inGradientDefault, Visit&& inVisit)
{
    using namespace SliderViewVocabulary;
    // Reset, reading and the run-time table all walk this one list, so a setting added here
    // reaches the three of them. The type of the default tells the visitor the type of the field,
    // so a float default has to be written as a float. The empty suffix puts the width under the
    // bare prefix.
    inVisit(std::string_view(), &KnobOutline::mWidth, 0.0f);
    inVisit(kOutlineContrastSuffix, &KnobOutline::mContrast, 0.1f);
    inVisit(kOutlineGradientSuffix, &KnobOutline::mGradient, inGradientDefault);
    inVisit(kOutlineGradientFollowValueSuffix, &KnobOutline::mFollowValue, false);
    inVisit(kOutlineGradientSizeSuffix, &KnobOutline::mGradientSize, 1.0f);
    inVisit(kOutlineGradientAngleSuffix, &KnobOutline::mGradientAngle, 0.0f);
    inVisit(kOutlineGradientStartColorSuffix, &KnobOutline::mStartColour, kSoftKnobUnset);
    inVisit(kOutlineGradientEndColorSuffix, &KnobOutline::mEndColour, kSoftKnobUnset);
    // The colour has to come before the hover colour, because OutlineRow copies the one into the
    // other when it reaches the hover colour.
    inVisit(kOutlineColorSuffix, &KnobOutline::mColour, kSoftKnobUnset);
    inVisit(kOutlineHoverColorSuffix, &KnobOutline::mHoverColour, kSoftKnobUnset);
}

void AddOutlineEntries(UI::AttributesTable& ioTable, const std::string& inPrefix,
                       KnobOutline SoftKnob::*inGroup, bool inGradientDefault)
{
    // This lambda captures by reference because it runs only during the visit below. The accessors
    // it stores in the table live on, so they capture the two member pointers by value.
    const auto add = [&](std::string_view inSuffix, auto KnobOutline::*inField, auto inDefault)
    {
        using Field = decltype(inDefault);
        UI::AttributeType type = UI::AttributeType::Double;
        if constexpr (std::is_same_v<Field, bool>)
            type = UI::AttributeType::Bool;
        else if constexpr (std::is_same_v<Field, juce::Colour>)
            type = UI::AttributeType::Colour;
        UI::AttributeValue fallback;
        // Floats travel through the table as doubles, in both the default and the getter, to match
        // the Double type chosen above. Bools and colours go in unchanged.
        if constexpr (std::is_same_v<Field, float>)
            fallback = UI::AttributeValue(static_cast<double>(inDefault));
        else
            fallback = UI::AttributeValue(inDefault);
        ioTable.AddAttribute(
            inPrefix + std::string(inSuffix), type, std::move(fallback),
            [inGroup, inField](const UI::AttributesHolder& inHolder)
            {
                const auto& knob = dynamic_cast<const SoftKnob&>(inHolder);
                const Field value = (knob.*inGroup).*inField;
                if constexpr (std::is_same_v<Field, float>)
                    return UI::AttributeValue(static_cast<double>(value));
                else
                    return UI::AttributeValue(value);
            },
            [inGroup, inField](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
            {
                auto& knob = dynamic_cast<SoftKnob&>(ioHolder);
                Field value{};
                if constexpr (std::is_same_v<Field, bool>)
                    value = inValue.AsBool();
                else if constexpr (std::is_same_v<Field, juce::Colour>)
                    value = inValue.AsColour();
                else
                    value = inValue.AsFloat();
                // Writing the value a knob already has costs no repaint. For floats this test also
                // turns a NaN away.
                if (Differs((knob.*inGroup).*inField, value))
                {
                    (knob.*inGroup).*inField = value;
                    knob.repaint();
                }
            });
    };
    VisitOutlineSettings(inGradientDefault, add);
}

// The ring or centre gradient read with its prefix from the element.
UI::AttributeRow<SoftKnob> GradientRow(std::string_view inGradientPrefix,
                                       Gradient SoftKnob::*inMember, bool inInTable)
{
    const std::string prefix(inGradientPrefix);
    UI::AttributeRow<SoftKnob> row;
    row.mName = prefix;
    // The row sets no reset function, so until an element is read the gradient keeps whatever its
    // own construction gave it.
    row.mRead = [prefix, inMember](SoftKnob& ioKnob, const UI::RowSource& inSource)
    {
        (ioKnob.*inMember)
            .InitFromXML(inSource.GetNode(), inSource.GetStyle(), inSource.GetShared(),
                         ioKnob.getName().toStdString(), prefix);
    };
    // The table entries reach the gradient through the ring accessors and take no notice of
    // inMember, so the flag may be true only for the ring's row. The centre gradient is read at
    // load and stays out of the table.
    if (inInTable)
        row.mAdd = [prefix](UI::AttributesTable& ioTable)
        { AddRingGradientEntries(ioTable, prefix); };
    return row;
}

// One centre outline's ten settings under inPrefix. Left out, the hover colour of the outline
// drawn with a gradient by default is its colour.
UI::AttributeRow<SoftKnob> OutlineRow(std::string_view inOutline, KnobOutline SoftKnob::*inGroup,
                                      bool inGradientDefault)
{
    const std::string prefix(inOutline);
    UI::AttributeRow<SoftKnob> row;
    row.mName = prefix;
    row.mReset = [inGroup, inGradientDefault](SoftKnob& ioKnob)
    {
        KnobOutline& outline = ioKnob.*inGroup;
        // Only the outline drawn with a gradient by default gets true for that setting, so reset
        // and read must be given the same flag.
        VisitOutlineSettings(inGradientDefault,
                             [&](std::string_view, auto KnobOutline::*inField, auto inDefault)
                             { outline.*inField = inDefault; });
    };
    row.mRead =
        [prefix, inGroup, inGradientDefault](SoftKnob& ioKnob, const UI::RowSource& inSource)
    {
        KnobOutline& outline = ioKnob.*inGroup;
        VisitOutlineSettings(
            inGradientDefault,
            [&](std::string_view inSuffix, auto KnobOutline::*inField, auto inDefault)
            {
                using V = decltype(inDefault);
                // Runs when the visit reaches the hover colour, after the plain colour has been
                // read. With a red outline and no hover colour in the element, the hover colour
                // becomes red; for the other two outlines a missing one keeps its default.
                if constexpr (std::is_same_v<V, juce::Colour>)
                    if (inGradientDefault && inField == &KnobOutline::mHoverColour)
                        outline.mHoverColour = outline.mColour;
                // A setting missing from the element keeps the value it holds, so the defaults
                // depend on the reset having run first.
                outline.*inField =
                    inSource.Get<V>(prefix + std::string(inSuffix)).value_or(outline.*inField);
            });
    };
    row.mAdd = [prefix, inGroup, inGradientDefault](UI::AttributesTable& ioTable)
    { AddOutlineEntries(ioTable, prefix, inGroup, inGradientDefault); };
    return row;
}

// The knob's attributes in the order the element is read; a row marked build-only is not in
// the run-time table.
const UI::AttributeRows<SoftKnob>& SoftKnobRows()
{
    using K = SoftKnob;
    using namespace SliderViewVocabulary;
    using UI::BuildRow;
    using UI::Row;
    // Keep the order: each row with From names a member whose own row stands earlier, so that the
    // value to fall back on has been read by then. Angles are in radians: 2.670354 is about 153
    // degrees to either side of the top, a sweep of about 306 degrees that leaves a gap at the
    // bottom.
    static const UI::AttributeRows<K> rows = {
        Row(kAngleAttributeName, &K::mAngle, 2.670354f),
        BuildRow(kLeftAngleAttributeName, &K::mLeftAngle, 2.670354f).From(&K::mAngle),
        Row(kRadiusAttributeName, &K::mRadius, 1.0f),
        BuildRow(kHoverRadiusAttributeName, &K::mHoverRadius, 1.0f).From(&K::mRadius),
        Row(kRingThicknessAttributeName, &K::mRingThickness, 0.4f),
        GradientRow(kRingPrefix, &K::mRingGradient, true),
        BuildRow(kRingGradientFitAttributeName, &K::mRingGradientFit, true),
        Row(kRingRoundedCornersAttributeName, &K::mRingRoundedCorners, false),
        Row(kRingDiscreteAttributeName, &K::mRingDiscrete, false),
        Row(kRingDiscreteNbValuesAttributeName, &K::mRingDiscreteNbValues, 0),
        Row(kRingDiscreteValuesRadiusAttributeName, &K::mRingDiscreteValuesRadius, 10.0f),
        Row(kRingOutlineThicknessAttributeName, &K::mRingOutlineThickness, 0.0f),
        Row(kRingOutline3DAttributeName, &K::mRingOutline3D, false),
        Row(kRingOutlineColorAttributeName, &K::mRingOutlineColour, juce::Colour(0xFF808080u)),
        BuildRow(kRingHoverColorAttributeName, &K::mRingHoverColour, kSoftKnobUnset),
        BuildRow(kHoverRingThicknessAttributeName, &K::mHoverRingThickness, 0.4f)
            .From(&K::mRingThickness),
        Row(kInnerRingThicknessAttributeName, &K::mInnerRingThickness, 0.133f),
        Row(kBipolarAttributeName, &K::mBipolar, false),
        BuildRow(kReverseRingDrawingAttributeName, &K::mReverseRingDrawing, false),
        Row(kShowSpanOutlineAttributeName, &K::mShowSpanOutline, false),
        Row(kSpanGlowAttributeName, &K::mSpanGlow, 0.0f),
        Row(kSpanHoverGlowAttributeName, &K::mSpanHoverGlow, 0.0f).From(&K::mSpanGlow),
        Row(kValueMarkerWidthAttributeName, &K::mValueMarkerWidth, 0.03f),
        Row(kValueMarkerRoundedAttributeName, &K::mValueMarkerRounded, false),
        BuildRow(kBackgroundValueSpanMinAttributeName, &K::mBackgroundSpanMin, 0.0f),
        BuildRow(kBackgroundValueSpanMaxAttributeName, &K::mBackgroundSpanMax, 1.0f),
        // A centre colour written through the table decides again whether there is a centre.
        Row(kCenterColorAttributeName, &K::mCenterColour, kSoftKnobUnset)
            .OnSet(&K::UpdateHasCenter),
        Row(kCenterGradientAttributeName, &K::mCenterGradientOn, false),
        GradientRow(kCenterPrefix, &K::mCenterGradient, false),
        Row(kCenterHoverColorAttributeName, &K::mCenterHoverColour, kSoftKnobUnset)
            .OnSet(&K::UpdateHasCenter),
        Row(kCenterValueColorAttributeName, &K::mCenterValueColour, kSoftKnobUnset)
            .OnSet(&K::UpdateHasCenter),
        Row(kCenterValueMinColorAttributeName, &K::mCenterValueMinColour, kSoftKnobUnset)
            .From(&K::mCenterValueColour),
        Row(kCenterValueMaxColorAttributeName, &K::mCenterValueMaxColour, kSoftKnobUnset)
            .From(&K::mCenterValueColour),
        Row(kCenterValueThicknessAttributeName, &K::mCenterValueThickness, 0.2f),
        Row(kCenterValueWidthAttributeName, &K::mCenterValueWidth, 0.6f),
        Row(kCenterValueStartAttributeName, &K::mCenterValueStart, 0.0f),
        Row(kCenterTextDisplayAttributeName, &K::mCenterTextDisplay, false),
        Row(kCenterTextDisplayValueAttributeName, &K::mCenterTextDisplayValue, false),
        Row(kCenterTextValueUnitDisplayAttributeName, &K::mCenterTextValueUnit, false),
        Row(kCenterTextValueDisplayMappingAttributeName, &K::mCenterTextValueDisplayMapping, true),
        Row(kCenterTextAutoRotateAttributeName, &K::mCenterTextAutoRotate, false),
        Row(kCenterTextSizeAttributeName, &K::mCenterTextSize, 20.0f),
        Row(kCenterTextColorAttributeName, &K::mCenterTextColour, juce::Colour(0xFFFFFFFFu)),
        BuildRow(kCenterTextFontAttributeName, &K::mCenterTextFont, std::string("Talvesk.ttf")),
        Row(kCenterTextAttributeName, &K::mCenterText, std::string()),
        Row(kCenterValueDisplayAsIconAttributeName, &K::mCenterValueAsIcon, false),
        Row(kCenterValueIconColorAttributeName, &K::mCenterValueIconColour, kSoftKnobUnset),
        Row(kCenterValueIconTextAttributeName, &K::mCenterValueIconText,
            juce::String::charToString(static_cast<juce::juce_wchar>(0xE913)).toStdString()),
        BuildRow(kCenterValueIconSizeAttributeName, &K::mCenterValueIconSize, 20.0f),
        Row(kCenterValueIconPositionAttributeName, &K::mCenterValueIconPosition, 1.0f),
        BuildRow(kHittestRadiusAttributeName, &K::mHitTestRadius, 0.0f),
        Row(kRoundedCenterValueAttributeName, &K::mRoundedCenterValue, false),
        Row(kCenterSizeAttributeName, &K::mCenterSize, 0.0f),
        BuildRow(kHoverCenterSizeAttributeName, &K::mHoverCenterSize, 0.0f).From(&K::mCenterSize),
        OutlineRow(kCenterOutlineAttributeName, &K::mCenterOutline, true),
        OutlineRow(kCenterOuterOutlineAttributeName, &K::mOuterOutline, false),
        OutlineRow(kCenterExtraOutlineAttributeName, &K::mExtraOutline, false),
        Row(kCenterShadowAttributeName, &K::mCenterShadow, false),
        Row(kCenterHoverShadowAttributeName, &K::mCenterHoverShadow, false).From(&K::mCenterShadow),
        PlacementRow(kCenterShadowPositionAttributeName, &K::mCenterShadowPosition,
                     "under-everything", ParseCenterShadowPosition),
        PlacementRow(kCenterPositionAttributeName, &K::mCenterPosition, "over-outlines-ring",
                     ParseCenterShadowPosition),
        Row(PluginMainConstants::kShadowColorKey, &K::mShadowColour, juce::Colour(0x90000000u)),
        Row(kShadowOffsetXFactorAttributeName, &K::mShadowOffsetX, 4.0f),
        Row(kShadowOffsetYFactorAttributeName, &K::mShadowOffsetY, 4.0f),
        BuildRow(kCenterShadowSizeAttributeName, &K::mCenterShadowSize, 0.0f),
        Row(kShadowHoverColorAttributeName, &K::mShadowHoverColour, juce::Colour(0x90000000u))
            .From(&K::mShadowColour),
        Row(kBorderHoverColorAttributeName, &K::mBorderHoverColour, kSoftKnobUnset),
        Row(kHoverColorOnRingAttributeName, &K::mHoverColourOnRing, true),
        Row(kMaxAngleColorAttributeName, &K::mMaxAngleColour, kSoftKnobUnset),
        Row(kBipolarSideOpacityAttributeName, &K::mBipolarSideOpacity, 1.0f),
        BuildRow(kFeaturesInterceptCenterAttributeName, &K::mFeaturesInterceptCenter, false),
        PlacementRow(kRingInnerShadowPositionAttributeName, &K::mRingInnerShadowPosition, "all",
                     ParseRingShadowPosition),
        PlacementRow(kRingDropShadowPositionAttributeName, &K::mRingDropShadowPosition, "all",
                     ParseRingShadowPosition),
        ShadowRow(kRingPrefix, &K::mRingInnerShadow, ShadowKind::Inner, UI::RowUse::BuildOnly),
        ShadowRow(kRingPrefix, &K::mRingDropShadow, ShadowKind::Drop, UI::RowUse::BuildOnly),
        ShadowRow(kCenterValuePrefix, &K::mValueShadow, ShadowKind::Drop, UI::RowUse::BuildOnly),
    };
    return rows;
}
} // namespace

SoftKnob::SoftKnob(const std::string& inName, const ISliderAttribute& inAttributes,
                   UI::IParameterControllerGenerator* inGenerator,
                   const std::vector<int32_t>& inParamIds)
    : ISlider(inName, inAttributes, inGenerator, inParamIds)
{
    // The inner and the drop shadow share one type, and this flag is what makes the first of them
    // an inner shadow.
    mRingInnerShadow.mInner = true;
    UI::ResetRows(SoftKnobRows(), *this);
}

const UI::AttributesTable& SoftKnob::GetAttributes() const
{
    // Built once, on the first call, from the slider's table and the rows above. The knob that
    // happens to call first is used only to reach the base table, because the entries work on the
    // holder they are given.
    static const UI::AttributesTable table = [this]
    {
        UI::AttributesTable t("softknob", ISlider::GetAttributes());
        UI::AddRows(SoftKnobRows(), t);
        return t;
    }();
    return table;
}

void SoftKnob::InitViewFromXML(const Node* inNode, UI::SShared& ioShared)
{
    mShared = &ioShared;
    const UI::RowSource source(inNode, ioShared);
    const std::string& element = source.GetElement();
    UI::ApplyRows(SoftKnobRows(), source, *this);

    // The cross-checks come after the rows have been applied, since they compare several
    // attributes. Draw can start the value arc at the middle or at the end, but not at both.
    if (mBipolar && mReverseRingDrawing)
        THROW_EXCEPTION(
            element << ": bipolar and reverse-ring-drawing can't be used at the same time.");
    if (mBackgroundSpanMin < 0.0f || mBackgroundSpanMin >= 1.0f)
        THROW_EXCEPTION(element << ": value of background-value-span-min should be in [0;1[");
    if (mBackgroundSpanMax <= 0.0f || mBackgroundSpanMax > 1.0f)
        THROW_EXCEPTION(element << ": value of background-value-span-max should be in ]0;1]");
    // Together with the two range checks above, this makes the background span longer than zero,
    // at most 1, and inside the ring. DrawRingBackground takes the difference of the two values as
    // an arc length.
    if (mBackgroundSpanMin >= mBackgroundSpanMax)
        THROW_EXCEPTION(element << ": value of background-value-span-min should be strictly less "
                                   "than value of background-value-span-max");
    if (mRingOutline3D && (mBackgroundSpanMin != 0.0f || mBackgroundSpanMax != 1.0f))
        THROW_EXCEPTION(element << ": background-value-span-min and background-value-span-max "
                                   "can't be used with ring-outline-3D");

    // Done once at load so that painting can use the hover colour directly. A hover colour given
    // as fully clear, but different from the unset value, is kept and hides the disc on hover.
    if (!SoftKnobIsSet(mCenterHoverColour))
        mCenterHoverColour = mCenterColour;
    // Font loading happens here and not while painting; the drawing methods only resize the loaded
    // font.
    if (mCenterTextDisplay)
        mTextFont = LoadFont(mCenterTextFont);
    if (mCenterValueAsIcon)
        mIconFont = LoadFont("Talvesk.ttf");

    UpdateHasCenter();
    // Zero stands for a size that was not given. A ring of 0.4 alone gives a centre of 0.54, a
    // centre of 0.6 alone gives a ring of 0.34, and with neither the ring is 0.4 and the centre
    // 0.54. The sum of 0.94 leaves a gap of 0.06 of the radius between them. Two given sizes are
    // left alone.
    const auto complete = [](float& ioCentre, float& ioRing)
    {
        if (ioCentre == 0.0f)
        {
            if (ioRing == 0.0f)
                ioRing = 0.4f;
            ioCentre = 0.94f - ioRing;
        }
        else if (ioRing == 0.0f)
            ioRing = 0.94f - ioCentre;
    };
    complete(mCenterSize, mRingThickness);
    // The hover pair is completed by the same rule, so hover sizes equal to the normal ones stay
    // equal and the knob doesn't change size under the pointer.
    complete(mHoverCenterSize, mHoverRingThickness);

    // Switching the noise on makes the texture attribute compulsory. The attribute name is kept as
    // the key under which DrawCenter finds the picture again, and an alpha that is left out means
    // full opacity.
    if (source.Bool(SliderFeatureSetNames::kCenterNoiseAttributeName).value_or(false))
    {
        mNoise = true;
        mNoiseRole = SliderFeatureSetNames::kCenterNoiseTextureAttributeName;
        const std::optional<std::string> path = source.Text(mNoiseRole);
        if (!path)
            THROW_EXCEPTION(element << ": Attribute (" << mNoiseRole << ") required not defined");
        SetImage(mNoiseRole, *path);
        mNoiseAlpha =
            source.Float(SliderFeatureSetNames::kCenterNoiseAlphaAttributeName).value_or(1.0f);
    }
}

// Asking for the repaint before the caller writes is fine on the message thread: repaint only
// marks the area, and the painting happens later, when the new value is in place. The caller
// should write at once and not keep the reference.
Gradient& SoftKnob::EditRingGradient()
{
    repaint();
    return mRingGradient;
}

// One given colour out of the three is enough, even a clear one. The flag switches on the separate
// centre zone in the pointer handlers and changes the room that DrawHighlightedRegion leaves.
void SoftKnob::UpdateHasCenter()
{
    mHasCenter = SoftKnobIsSet(mCenterColour) || SoftKnobIsSet(mCenterHoverColour) || SoftKnobIsSet(mCenterValueColour);
}

// The first matching name registers its handler and returns true; other names go on to the slider.
// The handlers run later on this knob and ask for a repaint themselves.
bool SoftKnob::CreateSlot(const std::string& inName)
{
    if (inName == "ShowSpanOutline")
    {
        RegisterSlot<void(int)>(inName,
                                [this](int inOn)
                                {
                                    mShowSpanOutline = inOn != 0;
                                    repaint();
                                });
        return true;
    }
    if (inName == "SetCenterText")
    {
        RegisterSlot<void(const std::string&)>(inName,
                                               [this](const std::string& inText)
                                               {
                                                   mCenterText = inText;
                                                   repaint();
                                               });
        return true;
    }
    if (inName == "SetCenterValueColor")
    {
        RegisterSlot<void(const std::string&)>(inName,
                                               [this](const std::string& inText)
                                               {
                                                   mCenterValueColour = ParseHexColour(inText);
                                                   // The end colours are set too, because
                                                   // DrawCenterValue blends towards them. Without this
                                                   // a knob at position 0 would still show the old
                                                   // minimum colour alone.
                                                   mCenterValueMinColour = mCenterValueColour;
                                                   mCenterValueMaxColour = mCenterValueColour;
                                                   repaint();
                                               });
        return true;
    }
    // The target is passed as a function and not as a member pointer, because some of the colours
    // sit inside an outline struct. The handler keeps a copy of that function, since it outlives
    // this call.
    const auto colourSlot = [&](std::function<juce::Colour&(SoftKnob&)> inMember)
    {
        RegisterSlot<void(const std::string&)>(inName,
                                               [this, inMember](const std::string& inText)
                                               {
                                                   inMember(*this) = ParseHexColour(inText);
                                                   repaint();
                                               });
        return true;
    };
    if (inName == "SetBorderHoverColor")
        return colourSlot([](SoftKnob& k) -> juce::Colour& { return k.mBorderHoverColour; });
    if (inName == "SetCenterOuterOutlineColor")
        return colourSlot([](SoftKnob& k) -> juce::Colour& { return k.mOuterOutline.mColour; });
    if (inName == "SetCenterOuterOutlineHoverColor")
        return colourSlot([](SoftKnob& k) -> juce::Colour& { return k.mOuterOutline.mHoverColour; });
    if (inName == "SetCenterTextColor")
        return colourSlot([](SoftKnob& k) -> juce::Colour& { return k.mCenterTextColour; });
    if (inName == "SetRingHoverColor")
        return colourSlot([](SoftKnob& k) -> juce::Colour& { return k.mRingHoverColour; });
    return ISlider::CreateSlot(inName);
}

// Geometry.

float SoftKnob::AngleOf(float inPosition) const
{
    // Position 0 maps to -mLeftAngle and 1 to mAngle, so with equal angles 0.5 is the top. There
    // is no clamp: with the default angles 1.1 gives about 3.20 radians, past the right end.
    // Callers that must stay on the ring use the clamped version.
    return (mAngle + mLeftAngle) * inPosition - mLeftAngle;
}

float SoftKnob::ClampedAngleOf(float inPosition) const
{
    // std::clamp needs its lower bound not above the upper one, so -mLeftAngle must not exceed
    // mAngle.
    return std::clamp(AngleOf(inPosition), -mLeftAngle, mAngle);
}

bool SoftKnob::IsPointerHovering() const
{
    // The qualified call is needed because this class overrides IsHovered to mean the ring zone.
    // This one tells whether the component as a whole is hovered.
    return SmartComponent::IsHovered();
}

// With the animation on, the two values are mixed by the hover amount: 0.4 and 0.6 at an amount of
// 0.25 give 0.45. With it off, the value jumps as the pointer enters or leaves.
float SoftKnob::Effective(float inNormal, float inHover) const
{
    if (mHoverAnimation)
    {
        const float h = GetHoverAmount();
        return inNormal * (1.0f - h) + inHover * h;
    }
    return IsPointerHovering() ? inHover : inNormal;
}

// The length in pixels that ring and centre sizes are fractions of. The halves are integer
// divisions, so a width of 101 counts as 50, and the smaller side decides.
float SoftKnob::GetUnitRadius() const
{
    return Effective(mRadius, mHoverRadius) *
           static_cast<float>(std::min(getWidth() / 2, getHeight() / 2));
}

float SoftKnob::GetEffectiveRingThickness() const
{
    return Effective(mRingThickness, mHoverRingThickness);
}

float SoftKnob::GetEffectiveCenterSize() const
{
    return Effective(mCenterSize, mHoverCenterSize);
}

// Angle 0 is straight up and angles grow clockwise, as in JUCE's arc functions, so points and arcs
// computed from one angle meet. The cosine is subtracted because y grows downward. The distance is
// in pixels.
juce::Point<float> SoftKnob::PointAt(float inAngle, float inDistance) const
{
    const float cx = static_cast<float>(getWidth()) / 2.0f;
    const float cy = static_cast<float>(getHeight()) / 2.0f;
    return {cx + inDistance * std::sin(inAngle), cy - inDistance * std::cos(inAngle)};
}

// Converts a length stated for the reference height into pixels: 10 at a reference of 100 becomes
// 15 when the knob is 150 high. Without a reference the general scale factor is used.
float SoftKnob::Design(float inLength) const
{
    const int32_t reference = GetReferenceHeight();
    if (reference <= 0)
        return inLength * GetScaleFactor();
    return inLength * static_cast<float>(getHeight()) / static_cast<float>(reference);
}

bool SoftKnob::IsEnabledWithParent() const
{
    return isEnabled() && (getParentComponent() == nullptr || getParentComponent()->isEnabled());
}

// A disabled knob that still reacts to the mouse counts as active for the cursor, the ring hover
// and the learn tint. The disabled colour follows IsEnabledWithParent instead, so such a knob can
// look disabled and still respond.
bool SoftKnob::IsActive() const
{
    return IsEnabledWithParent() || GetReactToMouseWhenDisabled();
}

juce::Colour SoftKnob::LearnOverlay() const
{
    // Transparent black has no alpha, and SoftKnobUnder returns the base colour unchanged for it.
    return IsActive() ? GetMidiLearnOverlay(GetCurrentParamId()) : juce::Colours::transparentBlack;
}

// The centre's value mark, the rotation of the text and the outline gradient follow the main
// parameter through this. The ring's value arc follows the current parameter, which may be another
// one.
float SoftKnob::MainPosition() const
{
    return std::clamp(GetPosition(GetMainParamId()), 0.0f, 1.0f);
}

juce::Colour SoftKnob::DisabledUnder(juce::Colour inColour) const
{
    const juce::Colour disabled(GetDisabledColour());
    if (!IsEnabledWithParent() && disabled.getAlpha() != 0)
        return SoftKnobUnder(inColour, disabled);
    return inColour;
}

// An open arc, in most uses along the middle of the ring band; callers give it width by stroking
// it. The angles are used as passed, so any clamping has to be done before.
juce::Path SoftKnob::CentreLinePath(float inFromAngle, float inToAngle, float inRadius) const
{
    juce::Path path;
    path.addCentredArc(static_cast<float>(getWidth()) / 2.0f,
                       static_cast<float>(getHeight()) / 2.0f, inRadius, inRadius, 0.0f,
                       inFromAngle, inToAngle, true);
    return path;
}

// Pointer behaviour.

bool SoftKnob::IsBipolar(int32_t) const
{
    return mBipolar;
}

// The handle is a square centred at 0.8 of the radius. On a 100 by 100 knob with radius 1 and
// equal angles, position 0.5 and size 10 give a square with its corner at 45, 5.
juce::Rectangle<float> SoftKnob::GetHandleBounds(float inPosition, float inSize) const
{
    const float p = std::clamp(inPosition, 0.0f, 1.0f);
    const juce::Point<float> centre = PointAt(AngleOf(p), 0.8f * GetUnitRadius());
    return {centre.x - inSize / 2.0f, centre.y - inSize / 2.0f, inSize, inSize};
}

// Features are shut out only when there is a centre, the pointer is in it, and the element did not
// ask for them to intercept it.
bool SoftKnob::LetFeaturesHandleMouse()
{
    return mFeaturesInterceptCenter || !mHasCenter || mZone != KnobZone::Center;
}

bool SoftKnob::HandleMouseEvent(int32_t, const juce::MouseEvent&, int32_t& ioParamId)
{
    // In the centre zone the event is steered back to the main parameter. mouseMove relies on this
    // not happening while it has the zone set to None.
    if (mHasCenter && mZone == KnobZone::Center)
        ioParamId = GetMainParamId();
    return false;
}

bool SoftKnob::IsHovered() const
{
    return mZone == KnobZone::Ring && IsActive();
}

void SoftKnob::SetZone(KnobZone inZone)
{
    // Pointer moves arrive constantly; leaving early for an unchanged zone avoids a repaint for
    // each of them.
    if (inZone == mZone)
        return;
    mZone = inZone;
    // The resize cursor shows just where the ring can be used. An inactive knob keeps the normal
    // cursor, though its zone is still recorded.
    if (mZone == KnobZone::Ring && IsActive())
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    else
        setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

void SoftKnob::mouseMove(const juce::MouseEvent& inEvent)
{
    ISlider::mouseMove(inEvent);
    if (!mHasCenter)
        return;
    const int32_t main = GetMainParamId();
    int32_t id = main;
    // The zone is None while asking which parameter the pointer addresses, because in the centre
    // zone HandleMouseEvent would answer with the main one. It is saved and restored directly, not
    // through SetZone, so the question causes no cursor change or repaint.
    const KnobZone saved = mZone;
    mZone = KnobZone::None;
    HandleMouseEvent(kSliderMouseMove, inEvent, id);
    mZone = saved;
    // The parameter was not redirected, so ring and centre need no telling apart. The zone becomes
    // None, which Draw treats as a hover of the centre too.
    if (id == main)
    {
        SetHoveredParamId(main);
        SetZone(KnobZone::None);
        return;
    }
    // Offsets from the knob's centre, with y turned to point up. Passing x before y to atan2
    // measures the angle clockwise from the top, as AngleOf does: a point to the right gives half
    // pi.
    const float x = inEvent.position.x - static_cast<float>(getWidth()) / 2.0f;
    const float y = static_cast<float>(getHeight()) / 2.0f - inEvent.position.y;
    const float d = std::hypot(x, y);
    const float a = std::atan2(x, y);
    const float r = GetUnitRadius();
    // The border lies midway between the inner edge of the ring and the edge of the centre. With a
    // radius of 50, a ring of 0.4 and a centre of 0.54 these are 30 and 27, so the border is at
    // 28.5 pixels.
    const float threshold =
        ((1.0f - GetEffectiveRingThickness()) * r + GetEffectiveCenterSize() * r) / 2.0f;
    // The extra 0.1 radian, nearly 6 degrees, makes the ends of the ring easier to hit. There is
    // no outer limit, so a pointer outside the ring but within the component still counts as on
    // it, while one in the gap at the bottom counts as the centre.
    const bool ring = d >= threshold && std::fabs(a) <= mAngle + 0.1f;
    SetHoveredParamId(ring ? id : main);
    SetZone(ring ? KnobZone::Ring : KnobZone::Center);
}

void SoftKnob::mouseEnter(const juce::MouseEvent& inEvent)
{
    ISlider::mouseEnter(inEvent);
    if (!mHasCenter)
        return;
    // When these hover settings equal their normal counterparts, entering asks for no repaint
    // here.
    const bool sameLook = mCenterHoverColour == mCenterColour &&
                          mCenterHoverShadow == mCenterShadow &&
                          mShadowHoverColour == mShadowColour && !SoftKnobIsSet(mRingHoverColour);
    if (!sameLook)
        repaint();
}

void SoftKnob::mouseExit(const juce::MouseEvent& inEvent)
{
    ISlider::mouseExit(inEvent);
    if (!mHasCenter)
        return;
    // The zone is set directly because SetZone returns early when it is None already, and the
    // hover look has to be cleared in that case too.
    mZone = KnobZone::None;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

bool SoftKnob::hitTest(int inX, int inY)
{
    if (!SmartComponent::hitTest(inX, inY))
        return false;
    // A radius of zero or less leaves the whole area sensitive. Otherwise it is a share of half
    // the smaller side: 0.5 on a 100 by 80 knob accepts points up to 20 pixels from the centre,
    // with the distance rounded down first.
    if (mHitTestRadius <= 0.0f)
        return true;
    const float dx = static_cast<float>(inX) - static_cast<float>(getWidth()) / 2.0f;
    const float dy = static_cast<float>(inY) - static_cast<float>(getHeight()) / 2.0f;
    const float half = std::min(static_cast<float>(getWidth()) / 2.0f,
                                static_cast<float>(getHeight()) / 2.0f);
    return std::floor(std::hypot(dx, dy)) <= mHitTestRadius * half;
}

// Drawing.

void SoftKnob::AddRingSegment(juce::Path& ioPath, float inX, float inY, float inWidth,
                              float inHeight, float inFromAngle, float inToAngle,
                              float inInnerProportion)
{
    // The rectangle bounds the outer circle, and the proportion is the size of the hole: 0.6
    // leaves a ring 0.4 of the radius thick, and 0 would give a full pie slice.
    ioPath.addPieSegment(inX, inY, inWidth, inHeight, inFromAngle, inToAngle, inInnerProportion);
}

void SoftKnob::DrawPathShadow(juce::Graphics& ioGraphics, const ShadowEffect& inShadow,
                              const juce::Path& inPath, float inWidth, bool inRounded) const
{
    if (!inShadow.mEnabled || !inShadow.IsVisible(GetScaleFactor()))
        return;
    // A shadow needs a closed shape, so the line is first widened into its outline. The width and
    // the ends must match those used for drawing the line, or the shadow won't follow its edge.
    juce::Path outline;
    juce::PathStrokeType(inWidth, juce::PathStrokeType::mitered,
                         inRounded ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt)
        .createStrokedPath(outline, inPath);
    inShadow.Draw(ioGraphics, outline, GetScaleFactor());
}

// The common routine for the ring's arcs. Start and length are positions, while radius factor and
// thickness are fractions of the unit radius. It works out the angles, then draws either dots, a
// rounded stroke or a square-ended segment, followed by the shadows and any part that wraps round.
void SoftKnob::DrawRingArc(juce::Graphics& ioGraphics, const Arc& inArc)
{
    // Besides skipping arcs that would not show, this keeps the radius factor from being zero
    // where it is a divisor further down.
    if (inArc.mRadiusFactor <= 0.0f || inArc.mColour.getAlpha() == 0)
        return;
    float start = inArc.mStart;
    float length = inArc.mLength;
    // A negative length runs backwards and is turned round here: start 0.5 with length -0.2
    // becomes start 0.3 with length 0.2. The flag is kept so that a fitted gradient still begins
    // where the arc began.
    const bool reversed = length < 0.0f;
    if (reversed)
    {
        start += length;
        length = -length;
    }
    float a0 = AngleOf(start);
    float a1 = AngleOf(start + length);
    const bool fullCircle = std::fabs(mAngle - kPi) < 0.001f && std::fabs(mLeftAngle - kPi) < 0.001f;
    // On a full circle a wrapping arc may run past the end, as the angle simply comes round again.
    // On an open ring it is cut at the ends, and the part cut off is drawn separately at the
    // bottom of this method.
    if (inArc.mClamp && !(mValueWrap && fullCircle))
    {
        a0 = std::clamp(a0, -mLeftAngle, mAngle);
        a1 = std::clamp(a1, -mLeftAngle, mAngle);
    }
    // An arc of no length has nothing to fill, but a discrete ring goes on: at value 0 it still
    // shows the dot at position 0.
    if (!mRingDiscrete && a0 == a1)
        return;
    const float unit = GetUnitRadius();
    const float outer = unit * inArc.mRadiusFactor;
    const float cx = static_cast<float>(getWidth()) / 2.0f;
    const float cy = static_cast<float>(getHeight()) / 2.0f;
    const juce::Rectangle<float> bounds(cx - outer, cy - outer, 2.0f * outer, 2.0f * outer);
    // An arc counts as foreground by its colour alone, and the shadow placement depends on that. A
    // value arc drawn in the hover colour therefore counts as background unless the two colours
    // are equal.
    const bool foreground = inArc.mColour == std::as_const(*this).GetForeground().GetColour();

    // Called after the glow and directly before the fill, since the glow paints through the same
    // graphics context.
    const auto setFill = [&]
    {
        if (inArc.mGradient == nullptr)
        {
            ioGraphics.setColour(inArc.mColour);
            return;
        }
        TypedColourGradient typed =
            inArc.mGradient->ToColourGradient(getLocalBounds().toFloat(), inArc.mColour);
        juce::ColourGradient& gradient = typed.mGradient;
        if (inArc.mFit)
        {
            if (typed.mType == 2)
            {
                // For an angular gradient the stops are squeezed into the arc's share of the full
                // turn, counted from its first angle. On an arc of a quarter turn the scale is
                // 0.25, so a stop at 0.5 lands at 0.125.
                juce::ColourGradient fitted;
                fitted.isRadial = gradient.isRadial;
                fitted.point1 = {cx, cy};
                fitted.point2 = PointAt(a0, outer);
                const int n = gradient.getNumColours();
                const float scale = std::fabs(a1 - a0) / kTwoPi;
                for (int i = 0; i < n; ++i)
                {
                    // For a reversed arc the stops are taken from last to first and mirrored, so
                    // the first colour sits at the end where the arc began. A bipolar value below
                    // the middle then starts with the same colour as one above it.
                    const int k = reversed ? n - 1 - i : i;
                    double p = gradient.getColourPosition(k);
                    if (reversed)
                        p = 1.0 - p;
                    fitted.addColour(p * static_cast<double>(scale), gradient.getColour(k));
                }
                gradient = fitted;
            }
            else
            {
                // For the other gradient types the two end points move to the arc's ends on the
                // outer edge, swapped for a reversed arc.
                const juce::Point<float> p0 = PointAt(a0, outer);
                const juce::Point<float> p1 = PointAt(a1, outer);
                gradient.point1 = reversed ? p1 : p0;
                gradient.point2 = reversed ? p0 : p1;
            }
        }
        ioGraphics.setFillType(GradientFill(typed, getLocalBounds().toFloat()));
    };
    auto* laf = dynamic_cast<BaseLookAndFeel*>(&getLookAndFeel());
    // The glow size is stated for the reference height and converted to pixels here. If the
    // look-and-feel is not a BaseLookAndFeel the glow is left out and the arc is still drawn.
    const float glow = inArc.mGlow > 0.0f ? Design(inArc.mGlow) : 0.0f;

    if (mRingDiscrete)
    {
        const UI::IParameterController* bound = FindParamController(GetCurrentParamId());
        // A number in the attribute wins; at zero the item count of the current parameter's
        // controller is used, and without a controller there are no dots.
        const int32_t n = mRingDiscreteNbValues != 0 ? mRingDiscreteNbValues
                          : bound != nullptr         ? bound->GetItemCount()
                                                     : 0;
        // A ring of no values has no dots.
        if (n < 1)
            return;
        // With a single value the step is 1, which avoids dividing by zero. With five values the
        // step is 0.25, so an arc ending at 0.5 shows dots at 0, 0.25 and 0.5.
        const float step = n == 1 ? 1.0f : 1.0f / static_cast<float>(n - 1);
        const float diameter = Design(mRingDiscreteValuesRadius);
        const float end = start + length;
        juce::Path dots;
        for (int32_t i = 0; i <= std::max(n - 1, 1); ++i)
        {
            const float v = static_cast<float>(i) * step;
            if (v > end)
                break;
            const juce::Point<float> c = PointAt(AngleOf(v), outer);
            dots.addEllipse(c.x - diameter / 2.0f, c.y - diameter / 2.0f, diameter, diameter);
        }
        setFill();
        ioGraphics.fillPath(dots);
        return;
    }

    // The thickness as a share of this arc's own outer radius. With a unit of 50, a radius factor
    // of 1.1 and a thickness of 0.4, the outer edge is at 55, the stroke is 20 wide and its centre
    // line runs at 45.
    const float k = inArc.mThickness / inArc.mRadiusFactor;
    const float strokeWidth = unit * inArc.mThickness;
    const juce::Path centreLine = CentreLinePath(a0, a1, outer * (1.0f - k / 2.0f));
    // Rounded ends come from stroking the centre line, so they reach half the stroke width beyond
    // the arc's angles.
    if (mRingRoundedCorners)
    {
        const juce::PathStrokeType stroke(strokeWidth, juce::PathStrokeType::mitered,
                                          juce::PathStrokeType::rounded);
        if (glow > 0.0f && laf != nullptr)
            laf->StrokePathWithGlowAndStyle(ioGraphics, centreLine, glow + strokeWidth,
                                                    inArc.mColour, stroke);
        setFill();
        juce::Path stroked;
        stroke.createStrokedPath(stroked, centreLine);
        ioGraphics.fillPath(stroked);
    }
    else
    {
        juce::Path segment;
        AddRingSegment(segment, bounds.getX(), bounds.getY(), bounds.getWidth(),
                       bounds.getHeight(), a0, a1, 1.0f - k);
        // A filled arc covers the whole band. Otherwise only its contour is stroked, which is how
        // Draw makes the border.
        if (inArc.mFilled)
        {
            if (glow > 0.0f && laf != nullptr)
                laf->FillPathWithGlow(ioGraphics, segment, glow, inArc.mColour);
            setFill();
            ioGraphics.fillPath(segment);
        }
        else
        {
            if (glow > 0.0f && laf != nullptr)
                laf->StrokePathWithGlow(ioGraphics, segment, inArc.mStrokeWidth, glow,
                                                inArc.mColour);
            setFill();
            ioGraphics.strokePath(segment, juce::PathStrokeType(inArc.mStrokeWidth,
                                                                juce::PathStrokeType::mitered,
                                                                juce::PathStrokeType::butt));
        }
    }
    // Both shadows are built from the centre line at full stroke width, after the fill, so the
    // inner one lies on the arc.
    if (ShadowAllowed(mRingInnerShadowPosition, foreground))
        DrawPathShadow(ioGraphics, mRingInnerShadow, centreLine, strokeWidth, mRingRoundedCorners);
    if (ShadowAllowed(mRingDropShadowPosition, foreground))
        DrawPathShadow(ioGraphics, mRingDropShadow, centreLine, strokeWidth, mRingRoundedCorners);

    // On an open ring, the part past one end is drawn again from the other. Start -0.1 with length
    // 0.3 adds an arc from 0.9 of length 0.1; start 0.9 with length 0.3 adds one from 0 of length
    // 0.2. The added arc takes over colour, radius and thickness, but not the gradient or glow.
    if (mValueWrap && !fullCircle)
    {
        Arc wrap{};
        wrap.mColour = inArc.mColour;
        wrap.mRadiusFactor = inArc.mRadiusFactor;
        wrap.mThickness = inArc.mThickness;
        if (start < 0.0f)
        {
            wrap.mStart = start + 1.0f;
            wrap.mLength = -start;
            DrawRingArc(ioGraphics, wrap);
        }
        else if (start + length > 1.0f)
        {
            wrap.mStart = 0.0f;
            wrap.mLength = start + length - 1.0f;
            DrawRingArc(ioGraphics, wrap);
        }
    }
}

void SoftKnob::DrawBackground(juce::Graphics& ioGraphics)
{
    const juce::Image image = GetImage("bg-image");
    // Without a placement argument JUCE stretches the picture to the area, so its proportions
    // follow those of the component.
    if (image.isValid())
        ioGraphics.drawImage(image, getLocalBounds().toFloat());
}

void SoftKnob::DrawRingBackground(juce::Graphics& ioGraphics)
{
    const float span = mBackgroundSpanMax - mBackgroundSpanMin;
    const float o = mRingOutlineThickness;
    const float t = GetEffectiveRingThickness();
    Arc arc{};
    arc.mColour = mRingOutlineColour;
    // The flat outline is two arcs behind the track: one reaches further inward by the outline
    // thickness, the other further outward. The track is painted over both, and what remains
    // visible is a rim along each edge.
    if (o > 0.0f && !mRingOutline3D)
    {
        arc.mStart = mBackgroundSpanMin;
        arc.mLength = span;
        arc.mThickness = t + o;
        DrawRingArc(ioGraphics, arc);
        arc.mRadiusFactor = 1.0f + o;
        arc.mThickness = t;
        DrawRingArc(ioGraphics, arc);
    }
    else if (o > 0.0f)
    {
        // Angles as shares of a full turn, with 0 at the bottom and 0.5 at the top, to match the
        // gradient direction set below. The default angles give about 0.075 and 0.925.
        const float q0 = ClampedAngleOf(mBackgroundSpanMin) / kTwoPi + 0.5f;
        const float q1 = ClampedAngleOf(mBackgroundSpanMax) / kTwoPi + 0.5f;
        const juce::uint32 c = mRingOutlineColour.getARGB();
        const juce::uint32 clear = 0u;
        Gradient gradient;
        gradient.mType = 2;
        gradient.mX0 = 0.5f;
        gradient.mY0 = 0.5f;
        gradient.mX1 = 0.5f;
        gradient.mY1 = 1.0f;
        gradient.mSize = 1.0f;
        gradient.mMirror = false;
        // The outline colour fades out twice along the ring. With ends at 0.075 and 0.925 it is
        // full at 0.075, 0.5 and 0.925 and clear at about 0.29 and 0.71.
        gradient.mStops = {{0.0f, c},
                           {q0, c},
                           {q0 + (q1 - q0) / 4.0f, clear},
                           {q0 + (q1 - q0) / 2.0f, c},
                           {q0 + 3.0f * (q1 - q0) / 4.0f, clear},
                           {q1, c},
                           {1.0f, c}};
        arc.mGradient = &gradient;
        // The first three quarters widen the ring inward and the last quarter widens it outward.
        // The change of side falls on the second clear stop, so no step shows where the two arcs
        // meet.
        arc.mStart = mBackgroundSpanMin;
        arc.mLength = 0.75f * span;
        arc.mThickness = t + o;
        DrawRingArc(ioGraphics, arc);
        arc.mStart = mBackgroundSpanMin + 0.75f * span;
        arc.mLength = 0.25f * span;
        arc.mRadiusFactor = 1.0f + o;
        DrawRingArc(ioGraphics, arc);
    }
    // The track goes on last so that it covers the inside of the outline arcs. It spans the same
    // part of the ring as they do.
    Arc track{};
    track.mStart = mBackgroundSpanMin;
    track.mLength = span;
    track.mColour = std::as_const(*this).GetBackground().GetColour();
    track.mThickness = t;
    DrawRingArc(ioGraphics, track);
}

void SoftKnob::DrawCenterShadow(juce::Graphics& ioGraphics, bool inHovered, juce::Colour)
{
    // The normal shadow also shows on hover; the hover flag only adds a shadow to a knob that has
    // none at rest.
    if (!(mCenterShadow || (inHovered && mCenterHoverShadow)))
        return;
    const float z = GetScaleFactor();
    const int dx = juce::roundToInt(z * mShadowOffsetX);
    const int dy = juce::roundToInt(z * mShadowOffsetY);
    // Without a size of its own the blur radius is the mean of the two offsets, at least 1:
    // offsets of 4 and 4 give 4 at scale 1 and 8 at scale 2.
    const int radius = mCenterShadowSize > 0.0f ? static_cast<int>(z * mCenterShadowSize)
                                                : std::max(1, (dx + dy) / 2);
    const float rc = GetUnitRadius() * GetEffectiveCenterSize();
    const float cx = static_cast<float>(getWidth()) / 2.0f;
    const float cy = static_cast<float>(getHeight()) / 2.0f;
    juce::Path circle;
    circle.addEllipse(cx - rc, cy - rc, 2.0f * rc, 2.0f * rc);
    juce::DropShadow(inHovered ? mShadowHoverColour : mShadowColour, radius, {dx, dy})
        .drawForPath(ioGraphics, circle);
}

void SoftKnob::DrawCenterOutlines(juce::Graphics& ioGraphics, bool inHovered,
                                  juce::Colour inCentreColour)
{
    // The widest outline is painted first and narrower ones cover its inner part. With widths of
    // 0.05 extra, 0.03 outer and 0.02 centre, the strokes are 0.10 and 0.05 of the centre radius
    // wide. The centre's own outline is drawn by DrawCenter.
    if (mExtraOutline.mWidth > 0.0f)
        DrawCenterOutline(ioGraphics,
                          mExtraOutline.mWidth + mOuterOutline.mWidth + mCenterOutline.mWidth,
                          mExtraOutline, inCentreColour, inHovered);
    if (mOuterOutline.mWidth > 0.0f)
        DrawCenterOutline(ioGraphics, mOuterOutline.mWidth + mCenterOutline.mWidth, mOuterOutline,
                          inCentreColour, inHovered);
}

void SoftKnob::DrawCenterOutline(juce::Graphics& ioGraphics, float inWidthFactor,
                                 const KnobOutline& inOutline, juce::Colour inCentreColour,
                                 bool inHovered)
{
    const float rc = GetUnitRadius() * GetEffectiveCenterSize();
    const float cx = static_cast<float>(getWidth()) / 2.0f;
    const float cy = static_cast<float>(getHeight()) / 2.0f;
    if (!inOutline.mGradient)
        ioGraphics.setColour(inHovered ? inOutline.mHoverColour : inOutline.mColour);
    else
    {
        // Contrast sets how far the derived colours move away from the centre colour. At 0.1 a
        // channel of 100 becomes 114 when lightened and 90 when darkened, fractions being cut off;
        // alpha is kept.
        const float k = 1.0f + inOutline.mContrast;
        const auto channel = [](juce::uint8 inC, float inK, bool inLighten)
        {
            const float c = static_cast<float>(inC);
            return static_cast<juce::uint8>(inLighten ? std::trunc(255.0f - (255.0f - c) / inK)
                                                      : std::trunc(c / inK));
        };
        const auto derive = [&](bool inLighten)
        {
            return juce::Colour(channel(inCentreColour.getRed(), k, inLighten),
                                channel(inCentreColour.getGreen(), k, inLighten),
                                channel(inCentreColour.getBlue(), k, inLighten),
                                inCentreColour.getAlpha());
        };
        const juce::Colour startColour =
            SoftKnobIsSet(inOutline.mStartColour) ? inOutline.mStartColour : derive(true);
        const juce::Colour endColour = SoftKnobIsSet(inOutline.mEndColour) ? inOutline.mEndColour : derive(false);
        // The light side faces the current value or else the middle of the range, which is the top
        // when both angles are equal. The extra angle is in half turns, so 0.5 adds 90 degrees.
        const float base = inOutline.mFollowValue ? ClampedAngleOf(MainPosition())
                                                  : ClampedAngleOf(0.5f);
        const float b = base + inOutline.mGradientAngle * kPi;
        // The gradient runs straight across the centre, from the end colour on the far side to the
        // start colour at the chosen angle.
        ioGraphics.setGradientFill(juce::ColourGradient(endColour, PointAt(b + kPi, rc), startColour,
                                                        PointAt(b, rc), false));
    }
    // The stroke is centred on the edge of the circle, so half of its width lies inside and half
    // outside.
    ioGraphics.drawEllipse(cx - rc, cy - rc, 2.0f * rc, 2.0f * rc, rc * inWidthFactor);
}

void SoftKnob::DrawCenter(juce::Graphics& ioGraphics, bool inHighlighted, bool inEnabled)
{
    const juce::Colour overlay = LearnOverlay();
    const juce::Colour c = inHighlighted ? mCenterHoverColour : mCenterColour;
    // A gradient with at least one stop that is not fully clear is enough to draw the disc, even
    // when the centre colour is clear. The shift takes the alpha byte of the ARGB value.
    const bool gradientVisible =
        mCenterGradientOn && std::any_of(mCenterGradient.mStops.begin(), mCenterGradient.mStops.end(),
                                         [](const GradientStop& inStop)
                                         { return (inStop.mColour >> 24) != 0u; });
    if (c.getAlpha() != 0 || gradientVisible)
    {
        // The learn tint goes over the centre colour first and the disabled colour over both, so a
        // disabled knob still looks disabled while learning.
        juce::Colour colour = c.getAlpha() == 0 ? overlay : SoftKnobUnder(c, overlay);
        const juce::Colour disabled(GetDisabledColour());
        if (!inEnabled && disabled.getAlpha() != 0)
            colour = SoftKnobUnder(colour, disabled);
        const float rc = GetUnitRadius() * GetEffectiveCenterSize();
        const float cx = static_cast<float>(getWidth()) / 2.0f;
        const float cy = static_cast<float>(getHeight()) / 2.0f;
        const juce::Rectangle<float> circle(cx - rc, cy - rc, 2.0f * rc, 2.0f * rc);
        if (mCenterGradientOn)
            ioGraphics.setFillType(GradientFill(mCenterGradient.ToColourGradient(circle, colour), circle));
        else
            ioGraphics.setColour(colour);
        ioGraphics.fillEllipse(circle);
        if (mNoise)
        {
            const juce::Image noise = GetImage(mNoiseRole);
            if (noise.isValid())
            {
                // The saved state undoes both the round clip and the noise opacity when the block
                // ends, so the outline and text that follow are not affected.
                juce::Graphics::ScopedSaveState save(ioGraphics);
                juce::Path clip;
                clip.addEllipse(circle);
                ioGraphics.reduceClipRegion(clip);
                ioGraphics.setOpacity(mNoiseAlpha);
                const juce::Rectangle<int> at = circle.toNearestInt();
                // The texture is drawn at its own size from its top left corner and never scaled.
                // On an 80 pixel disc a texture of 256 is cropped to 80, while one of 64 covers
                // just the top left 64.
                ioGraphics.drawImage(noise, at.getX(), at.getY(),
                                     std::min(at.getWidth(), noise.getWidth()),
                                     std::min(at.getHeight(), noise.getHeight()), 0, 0,
                                     std::min(at.getWidth(), noise.getWidth()),
                                     std::min(at.getHeight(), noise.getHeight()));
                ioGraphics.setOpacity(1.0f);
            }
        }
        // Painted after the disc because half of the stroke lies on it. It gets the tinted colour,
        // so derived outline colours follow the learn and disabled looks.
        if (mCenterOutline.mWidth > 0.0f)
            DrawCenterOutline(ioGraphics, mCenterOutline.mWidth, mCenterOutline, colour,
                              inHighlighted);
    }
    // Outside the condition above, so text and value mark also appear on a knob with no visible
    // disc.
    DrawCenterText(ioGraphics);
    DrawCenterValue(ioGraphics, overlay);
}

void SoftKnob::DrawCenterText(juce::Graphics& ioGraphics)
{
    if (!mCenterTextDisplay)
        return;
    const float width = static_cast<float>(getWidth());
    // A negative size makes the text as tall as the component is wide; other sizes grow with the
    // scale factor.
    const float height = mCenterTextSize < 0.0f ? width : mCenterTextSize * GetScaleFactor();
    const std::string text =
        mCenterTextDisplayValue
            ? GetValueDisplayText(GetCurrentParamId(), mCenterTextValueDisplayMapping,
                                  mCenterTextValueUnit, 1)
            : mCenterText;
    juce::Graphics::ScopedSaveState save(ioGraphics);
    // The text turns about the knob's centre with the main value and is upright at angle 0. The
    // saved state keeps the rotation from reaching later drawing.
    if (mCenterTextAutoRotate)
        ioGraphics.addTransform(juce::AffineTransform::rotation(
            ClampedAngleOf(MainPosition()), width / 2.0f, static_cast<float>(getHeight()) / 2.0f));
    ioGraphics.setFont(mTextFont.withHeight(height));
    ioGraphics.setColour(mCenterTextColour);
    ioGraphics.drawText(juce::String(text),
                        juce::Rectangle<float>(0.0f, (static_cast<float>(getHeight()) - height) / 2.0f,
                                               width, height),
                        juce::Justification::centred, false);
}

void SoftKnob::DrawCenterValue(juce::Graphics& ioGraphics, juce::Colour inOverlay)
{
    // This colour also switches the icon form on and off, although the icon is painted in its own
    // colour.
    if (!SoftKnobIsSet(mCenterValueColour))
        return;
    const float v = MainPosition();
    const float a = AngleOf(v);
    const float rv = 1.05f * GetUnitRadius() * GetEffectiveCenterSize();
    // The colour is pure at the middle and turns into the end colours towards either side:
    // position 0 shows the minimum colour alone, 0.25 and 0.75 are half and half, and 1 shows the
    // maximum colour alone.
    juce::Colour colour =
        v < 0.5f ? mCenterValueColour.interpolatedWith(mCenterValueMinColour, 1.0f - 2.0f * v)
                 : mCenterValueColour.interpolatedWith(mCenterValueMaxColour, 2.0f * v - 1.0f);
    colour = DisabledUnder(SoftKnobUnder(colour, inOverlay));
    if (mCenterValueAsIcon)
    {
        const float size =
            mCenterValueIconSize < 0.0f ? static_cast<float>(getWidth())
                                        : mCenterValueIconSize * GetScaleFactor();
        const juce::Point<float> at = PointAt(a, rv * mCenterValueIconPosition);
        juce::Graphics::ScopedSaveState save(ioGraphics);
        ioGraphics.setColour(mCenterValueIconColour);
        // The icon turns about its own position, so it keeps facing away from the centre as it
        // moves round.
        ioGraphics.addTransform(juce::AffineTransform::rotation(ClampedAngleOf(v), at.x, at.y));
        ioGraphics.setFont(mIconFont.withHeight(size));
        ioGraphics.drawText(juce::String::fromUTF8(mCenterValueIconText.c_str()),
                            juce::Rectangle<float>(at.x - size / 2.0f, at.y - size / 2.0f, size, size),
                            juce::Justification::centred, false);
        return;
    }
    juce::Path line;
    // The mark runs inward along the radius, so the width setting is its length and the thickness
    // setting its stroke. A start of 0 and a width of 0.6 draw it from the full radius, which is 5
    // percent beyond the centre's edge, in to 0.4 of it.
    line.startNewSubPath(PointAt(a, (1.0f - mCenterValueStart) * rv));
    line.lineTo(PointAt(a, (1.0f - mCenterValueStart - mCenterValueWidth) * rv));
    const float width = rv * mCenterValueThickness;
    ioGraphics.setColour(colour);
    ioGraphics.strokePath(line, juce::PathStrokeType(width, juce::PathStrokeType::mitered,
                                                     mRoundedCenterValue
                                                         ? juce::PathStrokeType::rounded
                                                         : juce::PathStrokeType::butt));
    DrawPathShadow(ioGraphics, mValueShadow, line, width, mRoundedCenterValue);
}

void SoftKnob::Draw(juce::Graphics& ioGraphics)
{
    const float t = GetEffectiveRingThickness();
    const bool hovered = IsPointerHovering();
    const bool enabled = IsEnabledWithParent();
    DrawBackground(ioGraphics);

    // Two short marks at the ends of the range, outside the ring. With a ring of 0.4 they reach
    // from 1.15 to 1.75 of the radius, so the knob needs a radius small enough to leave them room.
    if (mMaxAngleColour.getAlpha() != 0)
    {
        Arc mark{};
        mark.mColour = mMaxAngleColour;
        mark.mRadiusFactor = 1.15f + 1.5f * t;
        mark.mThickness = 1.5f * t;
        mark.mClamp = false;
        mark.mLength = 0.016f;
        DrawRingArc(ioGraphics, mark);
        mark.mStart = 0.984f;
        DrawRingArc(ioGraphics, mark);
    }

    // The centre keeps its normal look while the pointer is on the ring. Shadow and outlines use
    // the plain hover state instead.
    const bool highlighted = enabled && hovered && mZone != KnobZone::Ring;
    const juce::Colour centreColour = hovered ? mCenterHoverColour : mCenterColour;
    // Called once for each of three depths; shadow and centre are each painted when their own
    // position comes up. Within one depth the shadow goes first, so it lies beneath the centre.
    const auto layers = [&](KnobCenterPosition inPosition)
    {
        if (mCenterShadowPosition == inPosition)
            DrawCenterShadow(ioGraphics, hovered, centreColour);
        if (mCenterPosition == inPosition)
            DrawCenter(ioGraphics, highlighted, enabled);
    };
    layers(KnobCenterPosition::UnderEverything);
    DrawCenterOutlines(ioGraphics, hovered, centreColour);
    layers(KnobCenterPosition::OverOutlines);
    DrawRingBackground(ioGraphics);

    const float v = std::clamp(GetPosition(GetCurrentParamId()), 0.0f, 1.0f);

    if (GetBorderOn())
    {
        const juce::Colour stroke = std::as_const(*this).GetBorder().GetColour();
        const juce::Colour colour = IsActive() && hovered && mZone != KnobZone::Center &&
                                            SoftKnobIsSet(mBorderHoverColour)
                                        ? mBorderHoverColour
                                        : stroke;
        // A thickness above 0 but below 0.1 is raised to 0.1, while 0 stays 0.
        float thickness = GetEffectiveBorderThickness();
        if (thickness > 0.0f && thickness < 0.1f)
            thickness = 0.1f;
        Arc border{};
        border.mLength = 1.0f;
        border.mColour = colour;
        border.mThickness = t;
        border.mFilled = false;
        border.mStrokeWidth = thickness;
        DrawRingArc(ioGraphics, border);
    }

    // In the secondary display state the value arc is left out; the layers around it are still
    // drawn.
    if (GetViewDisplayState() != kViewDisplaySecondary)
    {
        ADrawable& drawable = GetCurrentDrawable();
        Arc value{};
        value.mColour = hovered && SoftKnobIsSet(mRingHoverColour) ? mRingHoverColour
                                                           : std::as_const(drawable).GetForeground().GetColour();
        value.mGradient = std::as_const(drawable).GetForeground().GetGradientOn() ? &mRingGradient : nullptr;
        value.mFit = mRingGradientFit;
        value.mThickness = t;
        value.mGlow = mSpanGlow;
        // A value of 0.3 gives start 0.5 with length -0.2 when bipolar, start 1 with length -0.7
        // when reversed, and otherwise a length of 0.3. The negative lengths also tell DrawRingArc
        // to turn a fitted gradient round.
        if (mBipolar)
        {
            value.mStart = 0.5f;
            value.mLength = v - 0.5f;
        }
        else if (mReverseRingDrawing)
        {
            value.mStart = 1.0f;
            value.mLength = v - 1.0f;
        }
        else
            value.mLength = v;
        DrawRingArc(ioGraphics, value);
    }

    // The overlay is built from bottom to top: the hover background, the learn tint, then the
    // disabled colour. It is painted once as a single band over the ring.
    juce::Colour overlay = LearnOverlay();
    if ((enabled && hovered && mZone == KnobZone::None) ||
        (mZone == KnobZone::Ring && mHoverColourOnRing))
    {
        const juce::Colour hoverBackground = GetHoverDrawable().GetBackground().GetColour();
        // The learn tint stays over the hover colour.
        overlay = SoftKnobUnder(SoftKnobIsSet(hoverBackground) ? hoverBackground
                                                               : juce::Colours::transparentBlack,
                                overlay);
    }
    const juce::Colour disabled(GetDisabledColour());
    if (!enabled && disabled.getAlpha() != 0)
        overlay = SoftKnobUnder(overlay, disabled);
    // If both ring colours are fully clear the band is skipped, as it would make a ring appear
    // that is meant to be invisible.
    if (overlay.getAlpha() != 0 &&
        (std::as_const(*this).GetForeground().GetColour().getAlpha() != 0 || std::as_const(*this).GetBackground().GetColour().getAlpha() != 0))
    {
        Arc band{};
        band.mLength = 1.0f;
        band.mColour = overlay;
        band.mThickness = t;
        DrawRingArc(ioGraphics, band);
    }

    // The default depth for the centre: it has to come after the ring and its overlay, so that
    // neither covers it.
    layers(KnobCenterPosition::OverOutlinesRing);
}

// Primitives for features.

void SoftKnob::DrawValueSpan(juce::Graphics& ioGraphics, float inFrom, float inExtent,
                             juce::Colour inColour, juce::Colour inOverlay, bool inMirrored)
{
    const juce::Colour colour = DisabledUnder(SoftKnobUnder(inColour, inOverlay));
    const float t = GetEffectiveRingThickness();
    // Puts the thinner span in the middle of the ring. With a ring of 0.4 and a span of 0.133 the
    // inset is 0.1335, so the span reaches from about 0.73 to 0.87 and the ring from 0.6 to 1.
    const float k = (t - mInnerRingThickness) / 2.0f;
    Arc span{};
    span.mColour = colour;
    span.mRadiusFactor = 1.0f - k;
    span.mThickness = mInnerRingThickness;
    span.mGlow = IsActive() && mZone == KnobZone::Ring ? mSpanHoverGlow : mSpanGlow;
    constexpr float g = 0.0125f;
    if (inExtent != 0.0f)
    {
        if (!inMirrored)
        {
            span.mStart = inFrom;
            span.mLength = inExtent;
            DrawRingArc(ioGraphics, span);
        }
        else
        {
            // A mirrored span leaves a small gap on both sides of its origin. From 0.5 with an
            // extent of 0.2 it draws 0.1875 upward from 0.5125 and 0.1875 downward from 0.4875.
            // The limit of 0.01 keeps a sliver visible when the extent is smaller than the gap.
            const bool positive = inExtent > 0.0f;
            span.mStart = positive ? inFrom + g : inFrom - g;
            span.mLength = positive ? std::max(inExtent - g, 0.01f) : std::min(inExtent + g, -0.01f);
            const float length = span.mLength;
            DrawRingArc(ioGraphics, span);
            span.mStart = positive ? inFrom - g : inFrom + g;
            span.mLength = -length;
            // The opposite side can be drawn fainter; at an opacity of 1 both sides look the same.
            span.mColour = ScaledAlpha(colour, mBipolarSideOpacity);
            DrawRingArc(ioGraphics, span);
        }
    }
    if (!mShowSpanOutline)
        return;
    const float r = GetUnitRadius() * (1.0f - t / 2.0f);
    const auto outlineArc = [&](float inA, float inB)
    {
        const juce::Path path = CentreLinePath(ClampedAngleOf(inA), ClampedAngleOf(inB), r);
        auto* laf = dynamic_cast<BaseLookAndFeel*>(&getLookAndFeel());
        if (span.mGlow > 0.0f && laf != nullptr)
            laf->StrokePathWithGlow(ioGraphics, path, 1.0f, Design(span.mGlow), colour);
        ioGraphics.setColour(colour);
        ioGraphics.strokePath(path, juce::PathStrokeType(1.0f));
    };
    // The outline is a thin line along the middle of the ring, broken around the span's origin. A
    // side with no room beside the gap is left out, so at position 0 only the upper part is drawn.
    // This happens even when the extent is zero.
    if (inFrom > g)
        outlineArc(0.0f, inFrom - g);
    if (inFrom < 1.0f - g)
        outlineArc(inFrom + g, 1.0f);
}

void SoftKnob::DrawHighlightedRegion(juce::Graphics& ioGraphics, float inFrom, float inTo,
                                     juce::Colour inColour, juce::Colour inOverlay,
                                     bool inExtremityMarks, bool inHalo)
{
    // An inverted range draws nothing; one of zero length still passes and can show its end marks.
    if (inTo < inFrom)
        return;
    const juce::Colour colour = DisabledUnder(SoftKnobUnder(inColour, inOverlay));
    const float t = GetEffectiveRingThickness();
    const float effectiveRadius = Effective(mRadius, mHoverRadius);
    if (inHalo)
    {
        // The halo reaches as far beyond the ring as inside it, but not past the edge of the
        // component. With a ring of 0.4 and a radius of 0.8 the limit is 1 / 0.8 = 1.25, below the
        // 1.8 it would otherwise reach.
        const float w = std::min(1.0f + 2.0f * t, 1.0f / effectiveRadius);
        const float e = 1.0f - 2.0f * t;
        Arc halo{};
        halo.mStart = inFrom;
        halo.mLength = inTo - inFrom;
        halo.mColour = colour.withMultipliedAlpha(0.5f);
        halo.mRadiusFactor = (e + w) / 2.0f;
        halo.mThickness = 0.0f;
        const int32_t reference = GetReferenceHeight();
        // DrawRingArc multiplies glow sizes by height over reference height. The width here is
        // already in pixels, so it is multiplied by the inverse first and the two cancel out.
        halo.mGlow = (w - e) * GetUnitRadius() *
                     (reference > 0 ? static_cast<float>(reference) : 1.0f) /
                     std::max(static_cast<float>(getHeight()), 1.0f);
        DrawRingArc(ioGraphics, halo);
    }
    // The room between ring and centre sets the size of the band: a ring of 0.4 and a centre of
    // 0.54 leave 0.06, so the band is 0.03 thick and lies from 0.55 to 0.58. Without a centre the
    // ring's thickness is used instead.
    const float u = mHasCenter ? 1.0f - t - GetEffectiveCenterSize() : t;
    Arc region{};
    region.mStart = inFrom;
    region.mLength = inTo - inFrom;
    region.mColour = colour;
    region.mThickness = u / 2.0f;
    region.mRadiusFactor = 1.0f - t - 0.02f;
    DrawRingArc(ioGraphics, region);
    // The marks start at 1.1 of the radius, outside the ring, so they need a radius below 1. Each
    // is 0.02 long and centred on its end, and the clamp is off so that a mark at position 0 can
    // begin at -0.01.
    if (inExtremityMarks && mRadius < 1.0f)
    {
        Arc mark{};
        mark.mColour = colour;
        mark.mLength = 0.02f;
        mark.mThickness = 1.5f * u / 2.0f;
        mark.mRadiusFactor = 1.1f + 1.5f * u / 2.0f;
        mark.mClamp = false;
        mark.mStart = inFrom - 0.01f;
        DrawRingArc(ioGraphics, mark);
        mark.mStart = inTo - 0.01f;
        DrawRingArc(ioGraphics, mark);
    }
}

// Bounds of the marker's centre line only, without the thickness of the ring, so callers have to
// add a margin before repainting.
juce::Rectangle<float> SoftKnob::GetMarkerBounds(float inPosition) const
{
    const float r = GetUnitRadius() * (1.0f - GetEffectiveRingThickness() / 2.0f);
    return CentreLinePath(ClampedAngleOf(inPosition - mValueMarkerWidth / 2.0f),
                          ClampedAngleOf(inPosition + mValueMarkerWidth / 2.0f), r)
        .getBounds();
}

void SoftKnob::DrawValueMarker(juce::Graphics& ioGraphics, float inPosition, juce::Colour inColour,
                               juce::Colour inOverlay, int32_t)
{
    const float t = GetEffectiveRingThickness();
    const float unit = GetUnitRadius();
    // The same path as in GetMarkerBounds, and the two must stay the same or moving the marker
    // leaves traces. Since the angles are clamped, a marker at either end of the range is half as
    // wide.
    const juce::Path path =
        CentreLinePath(ClampedAngleOf(inPosition - mValueMarkerWidth / 2.0f),
                       ClampedAngleOf(inPosition + mValueMarkerWidth / 2.0f), unit * (1.0f - t / 2.0f));
    ioGraphics.setColour(DisabledUnder(SoftKnobUnder(inColour, inOverlay)));
    ioGraphics.strokePath(
        path, mValueMarkerRounded
                  ? juce::PathStrokeType(unit * t, juce::PathStrokeType::curved,
                                         juce::PathStrokeType::rounded)
                  : juce::PathStrokeType(unit * t, juce::PathStrokeType::mitered,
                                         juce::PathStrokeType::butt));
}

void SoftKnob::RepaintValueChange(float inOldPosition, float inNewPosition)
{
    // The margin is the full ring thickness, twice the half stroke that reaches beyond the centre
    // line, which leaves room for rounded ends. Both positions are repainted: the old one to erase
    // the marker, the new one to show it.
    const float margin = GetUnitRadius() * GetEffectiveRingThickness();
    for (const float position : {inOldPosition, inNewPosition})
        repaint(GetMarkerBounds(position).expanded(margin).getSmallestIntegerContainer());
}

void SoftKnob::RepaintSpan(const FeedbackRange& inOld, const FeedbackRange& inNew)
{
    const float t = GetEffectiveRingThickness();
    const float r = GetUnitRadius() * (1.0f - t / 2.0f);
    const auto area = [&](const FeedbackRange& inRange)
    {
        const float from = std::clamp(inRange.mMinimum, 0.0f, 1.0f);
        const float to = std::clamp(inRange.mMaximum, 0.0f, 1.0f);
        const float a0 = ClampedAngleOf(std::min(from, to));
        const float a1 = ClampedAngleOf(std::max(from, to));
        // A box around the two end points misses the bulge of the arc between them, so the
        // leftmost and rightmost points and the one at the middle position are added when the arc
        // passes through them.
        juce::Rectangle<float> box = juce::Rectangle<float>(PointAt(a0, r), PointAt(a1, r));
        for (const float a : {-kPi / 2.0f, AngleOf(0.5f), kPi / 2.0f})
            if (a0 < a && a < a1)
                box = box.getUnion(juce::Rectangle<float>(PointAt(a, r), PointAt(a, r)));
        // Half the stroke width, plus 3 pixels to spare, turns the box of the centre line into one
        // of the painted band.
        return box.expanded(GetUnitRadius() * t / 2.0f + 3.0f);
    };
    // One area covers the old and the new range, so the old one is erased in the same paint.
    repaint(area(inOld).getUnion(area(inNew)).getSmallestIntegerContainer());
}

void SoftKnob::DrawFeedbackRange(juce::Graphics& ioGraphics, const FeedbackRange& inRange,
                                 juce::Colour inColour, juce::Colour inOverlay, int32_t inParamId)
{
    const float start = inRange.mMinimum;
    const float end = inRange.mMaximum;
    // The mean is marked even when the range is inverted and nothing else is drawn; otherwise the
    // band is painted over the marker.
    DrawValueMarker(ioGraphics, inRange.mMean, inColour, inOverlay, inParamId);
    if (end < start)
        return;
    const float t = GetEffectiveRingThickness();
    const float unit = GetUnitRadius();
    const float as = ClampedAngleOf(start);
    const float av = ClampedAngleOf(inRange.mMean);
    const float ae = ClampedAngleOf(end);
    const juce::Colour cs = ScaledAlpha(inColour, inRange.mMinimumPosition);
    const juce::Colour ce = ScaledAlpha(inColour, inRange.mMaximumPosition);
    // An angular gradient about the knob's centre that starts at the range's first angle. Stops
    // are shares of a full turn from there: a range from -90 to 45 degrees with its mean at 0 puts
    // the full colour at 0.25 and the end colour at 0.375.
    TypedColourGradient fill;
    fill.mType = Gradient::kAngular;
    fill.mGradient.point1 = PointAt(0.0f, 0.0f);
    fill.mGradient.point2 = PointAt(as, unit);
    fill.mGradient.addColour(0.0, cs);
    // The clamps keep the stops valid when the mean lies outside the range and the difference
    // turns negative.
    fill.mGradient.addColour(static_cast<double>(std::clamp((av - as) / kTwoPi, 0.0f, 1.0f)),
                             inColour);
    fill.mGradient.addColour(static_cast<double>(std::clamp((ae - as) / kTwoPi, 0.0f, 1.0f)), ce);
    // The end colour is repeated at 1 so that it stays constant beyond the end of the range.
    fill.mGradient.addColour(1.0, ce);
    ioGraphics.setFillType(GradientFill(fill, getLocalBounds().toFloat()));
    ioGraphics.strokePath(CentreLinePath(as, ae, unit * (1.0f - t / 2.0f)),
                          juce::PathStrokeType(unit * t, juce::PathStrokeType::mitered,
                                               juce::PathStrokeType::butt));
}
} // namespace Talvesk::JuceTalveskLib
