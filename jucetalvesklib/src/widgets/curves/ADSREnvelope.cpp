/*
 * Runs an envelope editor whose five points and up to three bend handles are placed from bound
 * parameters and write those parameters back when dragged. Create reads the XML into an editor,
 * and UpdateAfterChildrenLoading then adds the handles and lays everything out. From there
 * ReadRoleValue turns a parameter into pixels kept in mRoleValues, and PlacePointsForRole moves
 * the points from that store. A drag takes the reverse path: pixels are clamped, turned into
 * normalised values, written through the controllers and reported to listeners. Point sizes and
 * the sustain width must be set before a role is read, since both enter the pixel formulas.
 */
#include "jucetalvesklib/src/widgets/curves/ADSREnvelope.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "basictools/exception/CException.h"
#include "basictools/math/mapping/CurveInterpolate.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/AdsrEnvelopeVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Fully transparent white marks a colour that was not given. UpdateAfterChildrenLoading compares
// the bend handle colour with it, so an XML value of exactly 00FFFFFF also counts as not given.
constexpr juce::uint32 kUnsetWhite = 0x00FFFFFFu;

// Turns NaN and the infinities into 0, because converting them to int is undefined behaviour and
// they must not reach a controller as a value.
float Finite(float inValue)
{
    return std::isfinite(inValue) ? inValue : 0.0f;
}
} // namespace

// The position of a name is its role number: RoleController and RoleId use the role constants as
// indices into the ids built from this list. Inserting or reordering a name without the matching
// constant would bind parameters to the wrong roles.
const std::vector<std::string>& ADSREnvelope::RoleNames()
{
    static const std::vector<std::string> names = {
        "attack",     "decay",        "sustain",      "release",
        "delay",      "att_curve",    "dec_curve",    "rel_curve",
        "peak",       "initialPeak",  "releaseLevel", "feedback_current_phase",
        "feedback_phase_position",    "edited_point", "amplitudeStart",
        "feedback_value"};
    return names;
}

// The same list of rows goes to ResetRows in the constructor, to ApplyRows in Create and to
// AddRows in Build, so an attribute's field and default are stated in one place.
class ADSREnvelopeAttributes
{
public:
    // What is read once the editor exists, and what the run-time table holds beside the index
    // and the sustain. The shift drag is given to the constructor.
    static const UI::AttributeRows<ADSREnvelope>& Rows()
    {
        using A = ADSREnvelope;
        using namespace AdsrEnvelopeVocabulary;
        using UI::BuildRow;
        using UI::Row;
        static const UI::AttributeRows<A> rows = {
            Row(kUsingRatesAttributeName, &A::mUsingRates, false),
            Row(kLinearTimeAttributeName, &A::mLinearTime, true),
            Row(kDrawGlowAttributeName, &A::mDrawGlow, true),
            BuildRow(kFillBelowAttributeName, &A::mFillBelow, true),
            BuildRow(kPrettyAlphaAttributeName, &A::mPrettyAlpha, false),
            BuildRow(kPrettyAlphaAmountAttributeName, &A::mPrettyAlphaAmount, 0.3f),
            BuildRow(kBipolarAttributeName, &A::mBipolar, false),
            BuildRow(kLineThicknessAttributeName, &A::mLineThickness, 4.0f),
            Row(kDefaultColorAttributeName, &A::mDefaultColour, juce::Colour(0x4C6551D0)),
            Row(kHlColorAttributeName, &A::mHighlightColour, juce::Colour(0x0000A8FF)),
            BuildRow(kAllowCurveEditionAttributeName, &A::mCurveEdition, false),
            BuildRow(kSegPtColorAttributeName, &A::mBendHandleColour, juce::Colour(0x00FFFFFF)),
            UI::TableRow(kShiftDragEnableAttributeName, &A::mShiftDrag, false),
        };
        return rows;
    }

    // Extends the base class's table. Index, sustain style and sustain size are entered by hand
    // here because Create reads them itself, with rules of its own, instead of through the rows.
    static UI::AttributesTable Build(const UI::AttributesTable& inBase)
    {
        using UI::AttributesHolder;
        using UI::AttributeType;
        using Value = UI::AttributeValue;
        UI::AttributesTable table("adsrenvelope", inBase);
        // The accessors are captured by value because the table keeps them after Build returns.
        // They find the editor through the holder they are given, so one table serves several
        // editors; a holder of another type makes the reference cast throw std::bad_cast.
        const auto entry = [&table](const char* inName, AttributeType inType, Value inDefault, auto inGet,
                                    auto inSet, bool inRepaint)
        {
            table.AddAttribute(
                inName, inType, std::move(inDefault),
                [inGet](const AttributesHolder& inHolder) { return Value(inGet(dynamic_cast<const ADSREnvelope&>(inHolder))); },
                [inSet, inRepaint](AttributesHolder& ioHolder, const Value& inValue)
                {
                    auto& editor = dynamic_cast<ADSREnvelope&>(ioHolder);
                    // The setter runs first and reports whether the field changed, so writing the
                    // value already held causes no repaint.
                    if (inSet(editor, inValue) && inRepaint)
                        editor.repaint();
                });
        };
        // Returns true when the field took a new value; entry relies on that result to decide
        // about the repaint.
        const auto store = [](auto& ioField, auto inValue)
        {
            if (ioField == inValue)
                return false;
            ioField = inValue;
            return true;
        };
        entry(AdsrEnvelopeVocabulary::kIndexAttributeName.data(), AttributeType::Int, Value(0), [](const ADSREnvelope& e) { return e.mIndex; },
              [store](ADSREnvelope& e, const Value& v) { return store(e.mIndex, v.AsInt()); }, false);
        // The integer is clamped before the cast to the enum, so a run-time value of 7 is stored
        // as 2 and -1 as 0.
        entry(AdsrEnvelopeVocabulary::kSustainStyleAttributeName.data(), AttributeType::Int, Value(0),
              [](const ADSREnvelope& e) { return static_cast<int32_t>(e.mSustainStyle); },
              [store](ADSREnvelope& e, const Value& v)
              { return store(e.mSustainStyle, static_cast<ADSREnvelope::SustainStyle>(std::clamp(v.AsInt(), 0, 2))); },
              true);
        // This is a factor, not a pixel count: LayoutChildren multiplies it by the editor's width
        // and the step to get mSustainWidth.
        entry(AdsrEnvelopeVocabulary::kSustainSizeAttributeName.data(), AttributeType::Double, Value(0.0), [](const ADSREnvelope& e) { return e.mSustainSize; },
              [store](ADSREnvelope& e, const Value& v) { return store(e.mSustainSize, v.AsFloat()); }, true);
        UI::AddRows(Rows(), table);
        return table;
    }
};

ADSREnvelope::ADSREnvelope(const std::string& inName, UI::ParamRoleDescription&& inParams,
                           bool inShiftDrag, IClock& inClock)
    : SmartComponent(inName),
      IViewControlledWithParamList(inParams.mGenerator, this, std::move(inParams)),
      mShiftDrag(inShiftDrag), mClock(inClock)
{
    UI::ResetRows(ADSREnvelopeAttributes::Rows(), *this);
    // With the unread marker in each slot, the first ReadRoleValue of a role reports a change and
    // so gets its point placed.
    mRoleValues.fill(kUnread);
    // Attack, decay, sustain and release are the mandatory roles. The others are optional, and
    // code that depends on one tests IsRoleBound or its controller first.
    for (const int role : {kAttack, kDecay, kSustain, kRelease})
        RequireParam(static_cast<size_t>(role));
    if (IsRoleBound(kFeedbackPhasePosition) && IsRoleBound(kFeedbackValue))
        THROW_EXCEPTION("(" << inName << ") can't use both feedback_value and feedback_phase_position");
    // The signal counts editors from 0 while mIndex counts from 1: an editor with index 2 answers
    // to number 1. The index -1 that Create uses for a missing attribute matches no number from 0
    // up.
    RegisterSlot<void(int, int)>("adsrenvelope_status",
                                 [this](int inEditor, int inMode)
                                 {
                                     if (mIndex == inEditor + 1)
                                         SetDisplayMode(inMode);
                                 });
    RegisterSignal<void(double)>("SendLastPtPosition", &mLastPointSignal);
    RegisterSlot<void()>("LastPtPositionAsked", [this] { SendLastPointPosition(); });
    // Recolours the inner dots at run time. The dot size is set again from the common point style
    // along with the colour.
    RegisterSlot<void(const std::string&)>("SetPointInnerDotColor",
                                           [this](const std::string& inColour)
                                           {
                                               const juce::Colour colour = ParseHexColour(inColour);
                                               for (auto& point : mPoints)
                                               {
                                                   point->SetDotColour(colour);
                                                   point->SetDotSize(mPointStyle.mDotSize);
                                                   point->repaint();
                                               }
                                           });
    mWithDelay = IsRoleBound(kDelay);
    // A start level needs both the delay and the amplitudeStart parameter. Without the delay,
    // point 0 stays hidden and ignores the pointer even if amplitudeStart is bound.
    mWithStartLevel = mWithDelay && IsRoleBound(kAmplitudeStart);
    // Point 0 is the start, 1 the end of the delay, 2 the end of the attack, 3 the end of the
    // decay and 4 the end of the release. The index is handed to the point and comes back in the
    // pointer callbacks.
    for (int i = 0; i < 5; ++i)
    {
        auto point = std::make_unique<DraggablePoint>("Point " + std::to_string(i), this, i,
                                                      juce::Point<int>(0, 0), mClock);
        // The parent's child list holds a plain pointer; ownership stays with mPoints, which takes
        // the unique_ptr at the end of the loop body.
        addChildComponent(point.get());
        const bool shown = i >= 2 || (i == 1 && (IsRoleBound(kDelay) || IsRoleBound(kInitialPeak)));
        point->setVisible(shown);
        mPoints[static_cast<size_t>(i)] = std::move(point);
    }
    if (!mWithStartLevel)
    {
        mPoints[0]->setVisible(false);
        mPoints[0]->setEnabled(false);
    }
    // ReadRoleValue uses the current item index of this parameter as the phase number, which has a
    // meaning just for a discrete parameter.
    if (IsRoleBound(kFeedbackPhase))
        if (const UI::IParameterController* phase = RoleController(kFeedbackPhase);
            phase == nullptr || !phase->IsDiscrete())
            THROW_EXCEPTION("[ADSR] Feedback Current Phase must be discrete");
}

ADSREnvelope::~ADSREnvelope()
{
    // Removing a child detaches it without deleting it. The unique_ptrs free the handles and
    // points afterwards, when the parent's child list no longer refers to them.
    for (auto& handle : mHandles)
        if (handle != nullptr)
            removeChildComponent(handle.get());
    for (auto& point : mPoints)
        if (point != nullptr)
            removeChildComponent(point.get());
}

// ---- creation ------------------------------------------------------------------------------

std::unique_ptr<UI::SmartComponent> ADSREnvelope::Create(UI::WidgetRequest& ioRequest)
{
    // The shift drag setting is read before the editor is built because the constructor takes it;
    // the other settings are applied to the finished editor. If a later setting throws, the
    // unique_ptr frees the editor.
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const rapidxml::xml_node<char>* node = &ioRequest.mNode;
    const rapidxml::xml_node<char>* style = shared.GetStyleNode(node);
    const auto& numbers = shared.mDoubleConstants;
    const DrawableXml::Reader read(node, style, shared);
    // A plain decimal number, constants applied.
    const auto plain = [&](std::string_view inName, float inDefault)
    {
        if (!read.Has(inName))
            return inDefault;
        // The default applies just when the attribute is absent: one that is present but empty has
        // no digits and throws.
        const std::string value = read.Text(inName).value_or(std::string());
        char* end = nullptr;
        const float parsed = std::strtof(value.c_str(), &end);
        // strtof stops at the first character that does not fit, so "12px" gives 12. Text without
        // a leading number is refused, and so is "1e99", which overflows to infinity.
        if (end == value.c_str() || !std::isfinite(parsed))
            THROW_EXCEPTION(ioRequest.mTitle << ": attribute " << inName << " is not a number: " << value);
        return parsed;
    };

    // The value is read as a float and cut to an int, so 2.9 becomes 2.
    const int index =
        static_cast<int>(read.Float(AdsrEnvelopeVocabulary::kIndexAttributeName).value_or(-1.0f));
    const std::string sustainStyle =
        read.Text(AdsrEnvelopeVocabulary::kSustainStyleAttributeName).value_or(std::string());
    // Text other than "img" or "line" leaves the style at none without an error. The size
    // attribute is read for the line style alone; the other styles keep the factor 1.
    SustainStyle sustain = SustainStyle::kNone;
    float sustainSize = 1.0f;
    if (sustainStyle == "img")
        sustain = SustainStyle::kImage;
    else if (sustainStyle == "line")
    {
        sustain = SustainStyle::kLine;
        sustainSize = plain(AdsrEnvelopeVocabulary::kSustainSizeAttributeName, 1.0f);
    }
    const bool shiftDrag =
        read.Bool(AdsrEnvelopeVocabulary::kShiftDragEnableAttributeName).value_or(false);

    UI::ParametersAttributes params = UI::GetParametersAttributes(node, ioRequest.mTitle, shared, "param");
    UI::ParamRoleDescription roles;
    roles.mRoleNames = RoleNames();
    roles.mIds = params.mIds;
    roles.mTitles = params.mTitles;
    roles.mGenerator = params.mGenerator;
    auto editor = std::make_unique<ADSREnvelope>(ioRequest.mTitle, std::move(roles), shiftDrag);
    DraggablePoint::GetDraggablePointAttribute(*editor, node, shared);

    editor->SetIndex(index);
    editor->SetSustainStyle(sustain, sustainSize);
    UI::ApplyRows(ADSREnvelopeAttributes::Rows(), UI::RowSource(node, shared), *editor);
    editor->SetFakeCurves(read.Has(AdsrEnvelopeVocabulary::kFakeDecayReleaseCurveAttributeName)
                              ? plain(AdsrEnvelopeVocabulary::kFakeDecayReleaseCurveAttributeName, 0.0f)
                              : 0.0f,
                          plain(AdsrEnvelopeVocabulary::kFakeReleaseCurveAttributeName, 0.0f));
    // One scale feeds two defaults below: a scale of 0.5 gives a feedback dot of 12.8 and a point
    // size of 32 unless the XML sets them.
    const float widgetsScale = plain(AdsrEnvelopeVocabulary::kWidgetsScaleAttributeName, 1.0f);
    editor->SetWidgetsScale(widgetsScale);
    // A missing count means 1. The upper bound is left open here because SetGrid limits the number
    // itself.
    const auto count = [&](std::string_view inName)
    { return XMLUtils::GetOptionalSizeAttribute(inName, node, style, 1, numbers, UINT64_MAX); };
    editor->SetGrid(read.Colour(AdsrEnvelopeVocabulary::kGridColorAttributeName)
                        .value_or(juce::Colour(kUnsetWhite)),
                    count(AdsrEnvelopeVocabulary::kHorizontalGridAttributeName),
                    count(AdsrEnvelopeVocabulary::kVerticalGridAttributeName));
    // The feedback's sizes default to the widgets' scale.
    editor->SetFeedbackLook(
        read.Colour(AdsrEnvelopeVocabulary::kFeedbackColorAttributeName).value_or(juce::Colour(0xFFFFFFFF)),
        read.Float(AdsrEnvelopeVocabulary::kFeedbackWidthAttributeName).value_or(-1.0f),
        read.Float(AdsrEnvelopeVocabulary::kFeedbackPointSizeAttributeName).value_or(widgetsScale * 25.6f),
        read.Float(AdsrEnvelopeVocabulary::kPointSizeAttributeName).value_or(widgetsScale * 64.0f));
    editor->SetFeedbackType(read.Text(AdsrEnvelopeVocabulary::kFeedbackTypeAttributeName).value_or(std::string()));
    return editor;
}

// ---- settings ------------------------------------------------------------------------------

void ADSREnvelope::SetSustainStyle(SustainStyle inStyle, float inSize)
{
    mSustainStyle = inStyle;
    mSustainSize = inSize;
}

void ADSREnvelope::SetPrettyAlpha(bool inOn, float inAmount)
{
    mPrettyAlpha = inOn;
    mPrettyAlphaAmount = inAmount;
}

void ADSREnvelope::SetColours(juce::Colour inDefault, juce::Colour inHighlight)
{
    mDefaultColour = inDefault;
    mHighlightColour = inHighlight;
}

void ADSREnvelope::SetFakeCurves(float inDecayAndRelease, float inRelease)
{
    mFakeDecayReleaseCurve = inDecayAndRelease;
    mFakeReleaseCurve = inRelease;
}

// A count of 0 becomes 1. The limit is applied in 64 bits before the value is narrowed: 4294967296
// cut straight to 32 bits would turn into 0.
void ADSREnvelope::SetGrid(juce::Colour inColour, uint64_t inX, uint64_t inY)
{
    mGridColour = inColour;
    // The line index is eight bits wide: more lines than it counts would never end the loops.
    mGridX = inX == 0 ? 1u : static_cast<uint32_t>(std::min<uint64_t>(inX, kMaxGridX));
    mGridY = inY == 0 ? 1u : static_cast<uint32_t>(std::min<uint64_t>(inY, kMaxGridY));
}

// The match is exact, including case. An unknown name throws and leaves the current type
// unchanged; from Create it ends the building of the editor.
void ADSREnvelope::SetFeedbackType(const std::string& inType)
{
    if (inType.empty())
        mFeedbackType = FeedbackType::kNone;
    else if (inType == "smooth-scanner")
        mFeedbackType = FeedbackType::kSmoothScanner;
    else if (inType == "hard-scanner")
        mFeedbackType = FeedbackType::kHardScanner;
    else if (inType == "vertical-bar")
        mFeedbackType = FeedbackType::kVerticalBar;
    else
        THROW_EXCEPTION("[ADSR] Unknown feedback type " << inType);
}

// The width may stay negative, with -1 for a value that is not finite. The two point sizes are
// raised to at least 0, as they are used as extents: a size of -5 becomes 0.
void ADSREnvelope::SetFeedbackLook(juce::Colour inColour, float inWidth, float inDotSize, float inPointSize)
{
    // Sizes become pixel counts: a size that is no number or beyond any screen draws nothing.
    const auto size = [](float inValue, float inFallback)
    { return std::isfinite(inValue) ? std::clamp(inValue, -4096.0f, 4096.0f) : inFallback; };
    mFeedbackColour = inColour;
    mFeedbackWidth = size(inWidth, -1.0f);
    mFeedbackPointSize = std::max(size(inDotSize, 0.0f), 0.0f);
    mPointSize = std::max(size(inPointSize, 0.0f), 0.0f);
}

// ---- model ---------------------------------------------------------------------------------

UI::IParameterController* ADSREnvelope::RoleController(int inRole) const
{
    // Yields the controller of a role, or null when the role is out of range or its id is -1, the
    // mark of an unbound parameter. Both lists are checked because their lengths need not reach
    // the last role.
    const auto& slots = GetParamSlots();
    const auto i = static_cast<size_t>(inRole);
    return inRole >= 0 && i < slots.size() && i < mIds.size() && mIds[i] != -1 ? slots[i].mController.get()
                                                                                 : nullptr;
}

// Gives -1 for an unbound role as well as for one out of range, so a comparison with an id needs
// IsRoleBound beside it.
int32_t ADSREnvelope::RoleId(int inRole) const
{
    const auto i = static_cast<size_t>(inRole);
    return inRole >= 0 && i < mIds.size() ? mIds[i] : -1;
}

bool ADSREnvelope::IsRoleBound(int inRole) const
{
    return RoleController(inRole) != nullptr;
}

float ADSREnvelope::ZoomFactor() const
{
    return GetScaleFactor();
}

// There is no range check here: callers must pass 0 to 4.
juce::Point<int> ADSREnvelope::Centre(int inPoint) const
{
    return mPoints[static_cast<size_t>(inPoint)]->GetCentre();
}

// Converts the role's parameter into the unit the layout uses, stores it and tells whether it
// changed. Levels become heights above the bottom edge, times become segment lengths, and curves
// become bend values. An unbound role returns false and keeps what is stored.
bool ADSREnvelope::ReadRoleValue(int inRole)
{
    if (inRole < 0 || inRole >= kRoleCount)
        return false;
    const UI::IParameterController* controller = RoleController(inRole);
    if (controller == nullptr)
        return false;
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // Point 0 stands for the size of the points, which LayoutChildren gives the same bounds size.
    // It must have that size before levels are read.
    const float p0 = static_cast<float>(mPoints[0]->getHeight());
    // A normalised value outside 0..1 (or NaN) from a peer would place points off the editor.
    const float raw = controller->GetNormalizedValue();
    const float d = std::isfinite(raw) ? std::clamp(raw, 0.0f, 1.0f) : 0.0f;
    const MappingTools::ValueMapping& mapping = controller->GetValueMapping();
    float v = 0.0f;
    switch (inRole)
    {
    case kSustain:
    case kPeak:
    case kInitialPeak:
    case kReleaseLevel:
    case kAmplitudeStart:
    case kFeedbackValue:
    {
        // Keeps a point inside the editor at the top, and in bipolar mode at the bottom too. With
        // a height of 200 and points of 20, full scale gives 190, a centre 10 pixels below the
        // top. Zero gives 0, or 10 when bipolar, and the bipolar middle gives 0.5 * 180 + 10 =
        // 100.
        const float a = mBipolar ? p0 : p0 / 2.0f;
        const float b = mBipolar ? p0 / 2.0f : 0.0f;
        v = d * (h - a) + b;
        break;
    }
    case kAttack:
    case kDecay:
    case kRelease:
    case kDelay:
    {
        // In linear time the length follows the real value, otherwise the normalised one. Rates
        // run the other way, since a higher rate means a shorter segment: with a full scale of 10,
        // a rate of 8 gives a length of 2.
        float e = mLinearTime ? mapping.ToValue(d) : d;
        if (mUsingRates)
            e = mLinearTime ? mapping.ToValue(1.0f) - mapping.ToValue(d) : 1.0f - d;
        const float t = mLinearTime ? mapping.ToValue(1.0f) : 1.0f;
        // Full scale of one segment times the number of segments fills the width left beside the
        // sustain. With a full scale of 10, four segments and 800 pixels left, a value of 2.5
        // gives 2.5 / 40 * 800 = 50 pixels, and the cap is 200.
        const float span = t * static_cast<float>(SegmentCount());
        // A mapping whose full scale is 0 has no length to share out, and no segment is longer
        // than a full-scale one (a range below 0 would otherwise run points off the editor).
        const float share = std::max(w - mSustainWidth, 0.0f);
        v = span != 0.0f ? std::clamp(e / span * share, 0.0f, share / static_cast<float>(SegmentCount())) : 0.0f;
        break;
    }
    case kAttackCurve:
    case kDecayCurve:
    case kReleaseCurve:
        v = mapping.ToValue(d);
        // Rounding in the mapping can leave a tiny rest at the centre; it is set to exactly 0 so
        // that the segment counts as straight.
        if (std::fabs(v) < 0.00001f)
            v = 0.0f;
        break;
    case kFeedbackPhase:
        // Without a delay the items after the first are moved up by one, leaving number 1 unused:
        // item 0 stays 0, item 1 becomes 2. Phase numbers then agree with those of an envelope
        // that has a delay.
        v = static_cast<float>(controller->GetCurrentItemIndex());
        if (v != 0.0f && !IsRoleBound(kDelay))
            v += 1.0f;
        break;
    case kFeedbackPhasePosition:
        v = d;
        break;
    default:
        v = 0.0f;
        break;
    }
    v = Finite(v);
    // The new value is stored even when the caller ignores the result. A later read of the same
    // parameter value then reports no change, which the shift drag depends on.
    float& stored = mRoleValues[static_cast<size_t>(inRole)];
    const bool changed = v != stored;
    stored = v;
    return changed;
}

// Moves the points a role affects, using stored values alone, so ReadRoleValue must have run for
// the new value. With inAlone false, a time role also moves the points to its right; with true it
// stops after its own point.
void ADSREnvelope::PlacePointsForRole(int inRole, bool inAlone)
{
    if (inRole >= kRoleCount)
        return;
    // The cascade reads roles a first layout has not read yet (still the unread marker): they
    // place nothing until they are read.
    const auto pixels = [](float inValue)
    { return std::isfinite(inValue) && std::fabs(inValue) < 1.0e8f ? static_cast<int>(inValue) : 0; };
    const auto r = [this, &pixels](int inIndex) { return pixels(mRoleValues[static_cast<size_t>(inIndex)]); };
    const int h = getHeight();
    DraggablePoint& p0 = *mPoints[0];
    DraggablePoint& p1 = *mPoints[1];
    DraggablePoint& p2 = *mPoints[2];
    DraggablePoint& p3 = *mPoints[3];
    DraggablePoint& p4 = *mPoints[4];
    // The time axis cascades: a segment's length moves every point after it.
    int step = inRole;
    // The start level sets the height of point 0 and then goes through the whole time cascade from
    // the delay on.
    if (step == kAmplitudeStart)
    {
        p0.SetCentreY(h - r(kAmplitudeStart));
        step = kDelay;
    }
    // The order of the cases matters: each position is the previous centre plus a length, so the
    // points must be placed from left to right. Lengths of 50, 100 and 80 after a delay of 20 put
    // points 1 to 4 at 20, 70, 170 and 250 when the sustain width is 0.
    switch (step)
    {
    case kDelay:
        p1.SetCentreX(r(kDelay));
        if (inAlone)
            break;
        [[fallthrough]];
    case kAttack:
        p2.SetCentreX(p1.GetCentre().x + r(kAttack));
        PlaceSegmentHandle(0);
        if (inAlone)
            break;
        [[fallthrough]];
    case kDecay:
        p3.SetCentreX(p2.GetCentre().x + r(kDecay));
        PlaceSegmentHandle(1);
        if (inAlone)
            break;
        [[fallthrough]];
    case kRelease:
        // The sum is formed before the cut to whole pixels: 10.6 and 20.6 give 31, where cutting
        // each one first would give 30.
        p4.SetCentreX(p3.GetCentre().x + pixels(mSustainWidth + mRoleValues[kRelease]));
        PlaceSegmentHandle(2);
        break;
    case kSustain:
        p3.SetCentreY(h - r(kSustain));
        break;
    case kPeak:
        p2.SetCentreY(h - r(kPeak));
        break;
    case kInitialPeak:
        p1.SetCentreY(h - r(kInitialPeak));
        break;
    case kReleaseLevel:
        p4.SetCentreY(h - r(kReleaseLevel));
        // When there is no start level of its own, point 0 shares the release level, so the
        // envelope begins at the height where it ends.
        if (!mWithStartLevel)
            p0.SetCentreY(h - r(kReleaseLevel));
        break;
    default:
        break;
    }
    // Handles also depend on heights and bends, which the time cascade does not cover. A point
    // between two segments affects both: the peak belongs to handles 0 and 1, the sustain to
    // handles 1 and 2.
    if (mCurveEdition && inRole <= kReleaseLevel)
    {
        std::vector<int> handles;
        switch (inRole)
        {
        case kAttack:
        case kPeak: handles = {0, 1}; break;
        case kDecay:
        case kSustain:
        case kDecayCurve: handles = {1, 2}; break;
        case kRelease:
        case kReleaseCurve:
        case kReleaseLevel: handles = {2}; break;
        case kDelay:
        case kAttackCurve:
        case kInitialPeak: handles = {0}; break;
        default: break;
        }
        for (const int handle : handles)
            PlaceSegmentHandle(handle);
    }
    repaint();
}

// Handle i sits on the curve between points i + 1 and i + 2, so both must be placed first. A
// missing handle is skipped, which lets callers ask for it without testing whether curves can be
// edited.
void ADSREnvelope::PlaceSegmentHandle(int inIndex)
{
    if (inIndex < 0 || inIndex > 2)
        return;
    BendableSegment* handle = mHandles[static_cast<size_t>(inIndex)].get();
    if (handle == nullptr)
        return;
    // The bend is set first and then read back for the curve, so the handle's position agrees with
    // the bend it holds. The sum relies on the three curve roles being numbered in a row.
    handle->SetBend(mRoleValues[static_cast<size_t>(kAttackCurve + inIndex)]);
    const juce::Point<int> a = Centre(inIndex + 1);
    const juce::Point<int> b = Centre(inIndex + 2);
    // Integer midpoint: centres at 100 and 201 give 150.
    const int xm = a.x + (b.x - a.x) / 2;
    const float y = MappingTools::CurveInterpolate(static_cast<float>(a.x), static_cast<float>(a.y),
                                                   static_cast<float>(b.x), static_cast<float>(b.y),
                                                   static_cast<float>(xm), handle->GetBend());
    handle->setCentrePosition(xm, static_cast<int>(Finite(y)));
    SaveBoundsInParent();
}

void ADSREnvelope::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int w = getWidth();
    const int h = getHeight();
    // A factor of 1 is one step wide: with a step of 0.25 and a width of 800 the sustain takes 200
    // pixels. The time segments share what is left.
    mSustainWidth = std::clamp(static_cast<float>(w) * mSustainSize * Step(), 0.0f, static_cast<float>(w));
    // The clamp catches infinities but lets NaN through, as NaN fails both of its comparisons. An
    // infinite factor at zero width gives such a NaN.
    if (!std::isfinite(mSustainWidth))
        mSustainWidth = 0.0f;
    // The points are resized before the loop over the roles, because the level formulas take the
    // point height from point 0.
    const float s = ZoomFactor() * mPointSize;
    for (auto& point : mPoints)
        point->setBounds(point->getX(), point->getY(), static_cast<int>(s), static_cast<int>(s));
    // Roles are read and placed in number order, so early placements may use lengths not read yet.
    // The delay comes after attack, decay and release, and its cascade places all the later points
    // again from complete values.
    for (int i = 0; i < kRoleCount; ++i)
    {
        // An unbound peak is put at the top, with its centre half a point below the edge. Another
        // unbound level lies on the bottom edge, or at half height when bipolar.
        if (IsRoleBound(i))
            ReadRoleValue(i);
        else if (i == kPeak)
            mRoleValues[static_cast<size_t>(i)] = static_cast<float>(h) - s / 2.0f;
        else
            mRoleValues[static_cast<size_t>(i)] = mBipolar ? static_cast<float>(h) / 2.0f : 0.0f;
        PlacePointsForRole(i, false);
    }
    mPoints[0]->SetCentreX(0);
    mGeometryDirty = true;
    repaint();
}

// Must run after the attributes are applied, since the point style, the sustain style and curve
// editing decide what is set up here.
void ADSREnvelope::UpdateAfterChildrenLoading()
{
    for (auto& point : mPoints)
        point->SetPointStyle(mPointStyle);
    if (mSustainStyle == SustainStyle::kImage)
    {
        mPoints[3]->SetDisplayImage(true);
        mPoints[3]->repaint();
    }
    if (mCurveEdition)
    {
        // Without a colour of their own the handles take the colour of the points.
        if (mBendHandleColour.getARGB() == kUnsetWhite)
            mBendHandleColour = mPointStyle.mColour;
        for (int i = 0; i < 3; ++i)
        {
            // A handle is made for a bound curve parameter alone, and one that exists is kept, so
            // running this again adds no second handle.
            if (!IsRoleBound(kAttackCurve + i) || mHandles[static_cast<size_t>(i)] != nullptr)
                continue;
            auto handle = std::make_unique<BendableSegment>(getName().toStdString() + " Segments " + std::to_string(i),
                                                            this, i);
            handle->setVisible(true);
            addAndMakeVisible(handle.get());
            handle->setBounds(handle->getX(), handle->getY(), 50, 50);
            handle->SetColour(mBendHandleColour);
            handle->SetShowOnHoverOnly(true);
            mHandles[static_cast<size_t>(i)] = std::move(handle);
        }
    }
    UpdateOpenGLNeed();
    mReferenceHeight = std::max(getHeight(), 1);
    SetDisplayMode(3);
    repaint();
    // Comes last so that the new handles are positioned along with the points.
    LayoutChildren();
}

// Mode 0 sends the editor behind its siblings and modes 1 to 3 bring it forward. Mode 3 is the one
// that can be edited: it shows and enables the points, and hitTest refuses the pointer in the
// others.
void ADSREnvelope::SetDisplayMode(int inMode)
{
    mDisplayMode = inMode;
    if (inMode == 0)
        toBack();
    else if (inMode >= 1 && inMode <= 3)
        toFront(false);
    if (inMode == 3)
        SendLastPointPosition();
    for (auto& point : mPoints)
    {
        point->setVisible(inMode == 3);
        point->setEnabled(inMode == 3);
    }
    // The loop above shows all points in mode 3, so those without a matching parameter have to be
    // hidden again after it.
    if (!mWithStartLevel)
        mPoints[0]->setVisible(false);
    if (!mWithDelay)
        mPoints[1]->setVisible(false);
    repaint();
}

// Gives the right edge of the last point as a share of the parent's width: an x of 380 with a
// point width of 20 in a parent of 800 gives 0.5. The result is 0 when the editor is hidden, has
// no parent, is in another mode than 2 or 3, or when the point is not right of x 0.
float ADSREnvelope::GetLastPointRatio()
{
    if ((mDisplayMode != 2 && mDisplayMode != 3) || !isVisible() || getParentComponent() == nullptr)
        return 0.0f;
    const DraggablePoint& last = *mPoints[4];
    const int parentWidth = getParentComponent()->getWidth();
    if (last.getX() <= 0 || parentWidth <= 0)
        return 0.0f;
    return static_cast<float>(last.getX() + last.getWidth()) / static_cast<float>(parentWidth);
}

// Outside modes 2 and 3, or without a visible place in a parent, nothing is sent. If the editor is
// shown but has no usable ratio, listeners receive 0.3 instead of 0.
void ADSREnvelope::SendLastPointPosition()
{
    if ((mDisplayMode != 2 && mDisplayMode != 3) || !isVisible() || getParentComponent() == nullptr)
        return;
    const float ratio = GetLastPointRatio();
    mLastPointSignal(ratio > 0.0f ? static_cast<double>(ratio) : 0.3);
}

juce::Component* ADSREnvelope::GetScrollComponent(int inIndex) const
{
    // Point 0 is left out: for it, as for an index out of range, the result is null. The pointer
    // stays owned by the editor.
    return inIndex >= 1 && inIndex <= 4 ? mPoints[static_cast<size_t>(inIndex)].get() : nullptr;
}

void ADSREnvelope::UpdateViewFromModel(int32_t inParamId)
{
    // The search goes on after a match because one parameter id can serve several roles. The bound
    // test keeps an id of -1 from matching unbound roles, and an unchanged value moves no points.
    for (int role = 0; role < kRoleCount; ++role)
        if (RoleId(role) == inParamId && IsRoleBound(role) && ReadRoleValue(role))
            PlacePointsForRole(role, false);
    mGeometryDirty = true;
    repaint();
}

bool ADSREnvelope::CreateSlot(const std::string& inName)
{
    // This slot is registered on request, when something asks for it by name. The lambda visits
    // the handles at call time, so handles created later are recoloured too.
    if (inName == "SetSegmentPointColor")
    {
        RegisterSlot<void(const std::string&)>(inName,
                                               [this](const std::string& inColour)
                                               {
                                                   const juce::Colour colour = ParseHexColour(inColour);
                                                   for (auto& handle : mHandles)
                                                       if (handle != nullptr)
                                                       {
                                                           handle->SetColour(colour);
                                                           handle->repaint();
                                                       }
                                                   repaint();
                                               });
        return true;
    }
    return SmartComponent::CreateSlot(inName);
}

// ---- pointer -------------------------------------------------------------------------------

void ADSREnvelope::WriteRole(int inRole, float inValue, bool inNotify)
{
    // An unbound role is passed over silently. Shift drags pass false for inNotify on the time
    // roles and then read and place the result themselves.
    if (UI::IParameterController* controller = RoleController(inRole))
        controller->SetValueFromGui(inValue, inNotify);
}

// Reports the value the controller holds after the write, not the number the drag computed.
void ADSREnvelope::EmitRole(int inRole)
{
    if (const UI::IParameterController* controller = RoleController(inRole))
        EmitParameterValueChangedWithParamId(RoleId(inRole), controller->GetNormalizedValue());
}

// Inverse of the time formula in ReadRoleValue, apart from the rate reversal, which the caller
// does beforehand. In linear time the fraction applies to the real value: with a full scale of 10,
// a fraction of 0.25 becomes the normalised position of 2.5.
float ADSREnvelope::TimeNormalised(int inRole, float inFraction) const
{
    const UI::IParameterController* controller = RoleController(inRole);
    if (controller == nullptr)
        return inFraction;
    if (!mLinearTime)
        return inFraction;
    const MappingTools::ValueMapping& mapping = controller->GetValueMapping();
    return Finite(mapping.ToNormalized(mapping.ToValue(1.0f) * inFraction));
}

void ADSREnvelope::OnPointPressed(DraggablePoint&, int inIndex, juce::Point<int>, const juce::MouseEvent&)
{
    if (inIndex == 0 && !mWithStartLevel)
        return;
    // The edited point is published as a number from 0 up: without a start level point 1 is number
    // 0, with one it is number 1. The parameter gets that number times the step.
    if (UI::IParameterController* edited = RoleController(kEditedPoint))
    {
        const int n = mWithStartLevel ? inIndex : inIndex - 1;
        edited->SetValueFromGui(static_cast<float>(n) * Step(), false);
        EmitDiscreteParameterValueChanged(n);
    }
    // The segment's start is fixed at the press, and OnPointDragged measures the length from it.
    // Point 0 has no point before it and does not move in time.
    if (inIndex > 0)
        mAnchorX = Centre(inIndex - 1).x;
}

void ADSREnvelope::OnPointReleased(DraggablePoint&, int inIndex, juce::Point<int>, const juce::MouseEvent& inEvent)
{
    if (inIndex != 0)
        NotifyListeners([&](UI::ISmartComponentListener& ioListener) { ioListener.OnMouseUp(*this, inEvent); });
}

// Limits a drag in time and names the roles it changes. Index 0 returns the default result, as the
// start point moves in height alone.
ADSREnvelope::ClampedX ADSREnvelope::ClampDraggedX(int inIndex, int inX, bool inShift) const
{
    ClampedX result;
    if (inIndex <= 0 || inIndex > 4)
        return result;
    const int w = getWidth();
    // With shift the next point is a wall, because it stays in place; otherwise the points behind
    // move along and the editor's edge is the limit.
    const int upper = inShift && inIndex < 4 ? Centre(inIndex + 1).x : w;
    result.mX = inX >= upper ? upper : std::max(inX, Centre(inIndex - 1).x);
    // Longest segment in pixels. With shift both neighbouring segments must fit in it: for 200,
    // with point 1 at 100 and point 3 at 350, point 2 may move between 350 - 200 = 150 and 100 +
    // 200 = 300.
    const int m = static_cast<int>((static_cast<float>(w) - mSustainWidth) / static_cast<float>(SegmentCount()));
    int low = 0;
    int high = 0;
    switch (inIndex)
    {
    case 1:
        result.mMainRole = kDelay;
        result.mOtherRole = inShift ? kAttack : -1;
        low = Centre(2).x - m;
        high = m;
        break;
    case 2:
        result.mMainRole = kAttack;
        result.mOtherRole = inShift ? kDecay : -1;
        low = Centre(3).x - m;
        high = Centre(1).x + m;
        break;
    case 3:
        result.mMainRole = kDecay;
        result.mOtherRole = inShift ? kRelease : -1;
        low = Centre(4).x - m;
        high = Centre(2).x + m;
        break;
    default:
        result.mMainRole = kRelease;
        low = Centre(3).x;
        high = Centre(3).x + m;
        break;
    }
    if (inShift)
    {
        low = std::clamp(low, 0, w);
        high = std::clamp(high, 0, w);
        // The upper limit is tested first, so it wins if the two limits cross.
        result.mX = result.mX >= high ? high : std::max(result.mX, low);
    }
    return result;
}

void ADSREnvelope::OnPointDragged(DraggablePoint&, int inIndex, juce::Point<int> inPosition,
                                  const juce::MouseEvent& inEvent)
{
    if (inIndex == 0 && !mWithStartLevel)
        return;
    // Shift has an effect when the attribute allows it and the key is down. The dragged point then
    // trades time between the segments on its two sides.
    const bool shift = mShiftDrag && inEvent.mods.isShiftDown();
    const ClampedX clamped = ClampDraggedX(inIndex, inPosition.x, shift);
    const float x = static_cast<float>(clamped.mX);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // In the line style the release starts after the sustain stretch, so that width is taken off
    // before the distance counts as release time.
    const float sustain = inIndex == 4 && mSustainStyle == SustainStyle::kLine ? mSustainWidth : 0.0f;
    const float share = (w - mSustainWidth) * Step();
    // Without width there is no time to read from a position.
    const auto fraction = [share](float inPixels)
    { return share > 0.0f ? std::clamp(inPixels / share, 0.0f, 1.0f) : 0.0f; };
    float f = 0.0f;
    // f is the share of the segment after the point and l below that of the segment before it.
    // With a longest segment of 200 and points at 100 and 350, dragging the point between them to
    // 250 gives l = 150 / 200 = 0.75 and f = 100 / 200 = 0.5, which leaves the next point at 350.
    if (shift)
    {
        const float next = inIndex < 4 ? static_cast<float>(Centre(inIndex + 1).x) : w;
        f = fraction(next - x - sustain);
    }
    float l = fraction(x - static_cast<float>(mAnchorX) - sustain);
    // Recorded before the reversal for rates, while l still measures the length. The event is
    // copied because the reference belongs to the caller and may end with this call.
    mLastDrag.mPixelX = static_cast<int>(w * 0.25f * l + (inIndex == 0 ? 0.0f : static_cast<float>(Centre(inIndex - 1).x)));
    mLastDrag.mIndex = inIndex;
    mLastDrag.mEvent = std::make_unique<juce::MouseEvent>(inEvent);
    // Mirrors the reversal in ReadRoleValue: a longer segment must be written as a lower rate.
    if (mUsingRates)
    {
        l = 1.0f - l;
        if (shift)
            f = 1.0f - f;
    }
    const float pointHeight = static_cast<float>(mPoints[static_cast<size_t>(inIndex)]->getHeight());
    const float a = mBipolar ? pointHeight : pointHeight / 2.0f;
    const float b = mBipolar ? pointHeight / 2.0f : 0.0f;
    // Inverse of the level formula in ReadRoleValue; the two must change together. For a height of
    // 200, points of 20 and bipolar mode, y = 100 gives (200 - 100 - 10) / 180 = 0.5. An editor no
    // taller than the margin yields 0.
    const float level = h - a > 0.0f ? std::clamp((h - static_cast<float>(inPosition.y) - b) / (h - a), 0.0f, 1.0f) : 0.0f;
    const float mainValue = clamped.mMainRole >= 0 ? TimeNormalised(clamped.mMainRole, l) : 0.0f;
    const float otherValue = shift && clamped.mOtherRole >= 0 ? TimeNormalised(clamped.mOtherRole, f) : 0.0f;

    switch (inIndex)
    {
    case 0:
        WriteRole(kAmplitudeStart, level, true);
        EmitRole(kAmplitudeStart);
        break;
    case 1:
        if (IsRoleBound(kDelay))
        {
            // The neighbour is written and read back first, so its stored length is already new
            // when the handles are placed again. As ReadRoleValue has stored it, a later update
            // with the same value starts no cascade.
            if (shift)
            {
                WriteRole(kAttack, otherValue, false);
                ReadRoleValue(kAttack);
            }
            WriteRole(kDelay, mainValue, !shift);
            if (shift)
            {
                // Just the dragged point is moved here. The full cascade would also shift the
                // points after it, which a shift drag holds in place.
                ReadRoleValue(kDelay);
                mPoints[1]->SetCentreX(static_cast<int>(mRoleValues[kDelay]));
                if (mCurveEdition)
                    PlaceSegmentHandle(0);
                repaint();
            }
            EmitRole(kDelay);
            if (shift)
                EmitRole(kAttack);
        }
        if (IsRoleBound(kInitialPeak))
        {
            WriteRole(kInitialPeak, level, true);
            EmitRole(kInitialPeak);
        }
        break;
    case 2:
        // Same order as for point 1: the following segment first, then the dragged one, then the
        // placing of this point and the two handles beside it.
        if (shift)
        {
            WriteRole(kDecay, otherValue, false);
            ReadRoleValue(kDecay);
        }
        WriteRole(kAttack, mainValue, !shift);
        if (shift)
        {
            ReadRoleValue(kAttack);
            mPoints[2]->SetCentreX(Centre(1).x + static_cast<int>(mRoleValues[kAttack]));
            PlaceSegmentHandle(0);
            PlaceSegmentHandle(1);
            repaint();
        }
        EmitRole(kAttack);
        if (shift)
            EmitRole(kDecay);
        if (IsRoleBound(kPeak))
        {
            WriteRole(kPeak, level, true);
            EmitRole(kPeak);
        }
        break;
    case 3:
        if (shift)
        {
            WriteRole(kRelease, otherValue, false);
            ReadRoleValue(kRelease);
        }
        WriteRole(kDecay, mainValue, !shift);
        if (shift)
        {
            ReadRoleValue(kDecay);
            mPoints[3]->SetCentreX(Centre(2).x + static_cast<int>(mRoleValues[kDecay]));
            PlaceSegmentHandle(1);
            PlaceSegmentHandle(2);
            repaint();
        }
        WriteRole(kSustain, level, true);
        // The reports follow after the writes for decay, release and sustain, so a listener
        // reacting to the first one finds the others already updated in the model.
        EmitRole(kDecay);
        if (shift)
            EmitRole(kRelease);
        EmitRole(kSustain);
        break;
    // The last point has no segment after it, so shift changes its limits but writes no second
    // time value.
    default:
        WriteRole(kRelease, mainValue, true);
        EmitRole(kRelease);
        if (IsRoleBound(kReleaseLevel))
        {
            WriteRole(kReleaseLevel, level, true);
            EmitRole(kReleaseLevel);
        }
        break;
    }
    // Listeners hear of the drag once the parameters hold their new values.
    NotifyListeners([&](UI::ISmartComponentListener& ioListener) { ioListener.OnMouseDrag(*this, inEvent); });
}

int ADSREnvelope::GetPointPixelY(int inIndex)
{
    // Takes a segment number, not a point number: segments 0 to 2 start at points 1 to 3. Other
    // numbers give the editor's height, which is its bottom edge.
    return inIndex >= 0 && inIndex <= 2 ? Centre(inIndex + 1).y : getHeight();
}

// The first bound curve role sets the limit for all handles. Taking the larger end of its mapping
// also covers a mapping that runs downwards; with no curve bound the limit is 0.95.
float ADSREnvelope::GetMaxBend()
{
    for (const int role : {kAttackCurve, kDecayCurve, kReleaseCurve})
        if (const UI::IParameterController* controller = RoleController(role))
        {
            const MappingTools::ValueMapping& mapping = controller->GetValueMapping();
            return std::max(mapping.GetMin(), mapping.GetMax());
        }
    return 0.95f;
}

void ADSREnvelope::OnSegmentPressed(BendableSegment&, int, juce::Point<int>, const juce::MouseEvent&)
{
    // The handle keeps its own drag offset from the press (it rounds the same distance).
}

void ADSREnvelope::OnSegmentDragged(BendableSegment& ioSegment, int inIndex, juce::Point<int>,
                                    const juce::MouseEvent& inEvent)
{
    // Control or the right button selects the fine drag. The distance passed on is the whole way
    // since the press, not the step since the last event.
    const bool fine = inEvent.mods.isCtrlDown() || inEvent.mods.isRightButtonDown();
    ioSegment.DragBend(static_cast<float>(juce::roundToInt(inEvent.position.y - inEvent.mouseDownPosition.y)), fine);
    CommitBend(inIndex);
}

// Writes the bend the handle holds now to its curve parameter, so the handle must be updated
// before the call. A result that is not finite is written as 0.
void ADSREnvelope::CommitBend(int inIndex)
{
    if (inIndex < 0 || inIndex > 2)
        return;
    const BendableSegment* handle = mHandles[static_cast<size_t>(inIndex)].get();
    UI::IParameterController* controller = RoleController(kAttackCurve + inIndex);
    if (handle == nullptr || controller == nullptr)
        return;
    controller->SetValueFromGui(Finite(controller->GetValueMapping().ToNormalized(handle->GetBend())), true);
}

void ADSREnvelope::OnBendReset(int inIndex)
{
    // The argument is the handle's number alone; the bend to store is taken from the handle
    // itself.
    CommitBend(inIndex);
}

bool ADSREnvelope::hitTest(int inX, int inY)
{
    // Returning false lets the pointer reach components behind the editor. This holds for modes
    // other than 3 and for places between the points and handles, so stacked editors stay
    // reachable.
    if (mDisplayMode != 3)
        return false;
    for (const auto& point : mPoints)
        if (point->getBounds().contains(inX, inY))
            return true;
    if (mCurveEdition)
        for (const auto& handle : mHandles)
            if (handle != nullptr && handle->getBounds().contains(inX, inY))
                return true;
    return false;
}

// ---- attributes ----------------------------------------------------------------------------

const UI::AttributesTable& ADSREnvelope::GetAttributes() const
{
    // Built once, on the first call, and shared by all editors after that; this works because the
    // accessors take their editor as an argument and keep none.
    static const UI::AttributesTable table = ADSREnvelopeAttributes::Build(SmartComponent::GetAttributes());
    return table;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
