/*
 * Draws the combined response of a set of filter bands and lets the user edit each band by
 * dragging its point. A band turns its own parameters into one magnitude per pixel column, then
 * notifies the display, which multiplies the magnitudes of the active bands into mResponse, moves
 * that band's point and repaints. Point gestures go the other way: the display converts pixels to
 * frequency, gain or Q and the band writes its parameters. LayoutChildren must have supplied the
 * columns before there is anything to compute. Bands and points are matched by position, so their
 * indices have to stay equal.
 */
#include "jucetalvesklib/src/widgets/filterScreen/MultiBandEQ.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/MultiBandEqVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace M = MultiBandMath;
using MappingTools::ValueMapping;

ValueMapping MultiBandEQLinear(float inMin, float inMax) { return ValueMapping(inMin, inMax, 1, 1.0f); }

// Indexed by the same role numbers as mRoleIds, so the order of these names must follow the Role
// enum.
const auto& kBandRoles = MultiBandEqVocabulary::kEqBandParamRoles;
} // namespace

// ---------------------------------------------------------------------------------------------
Band::Band(int32_t inType, Owner* inOwner, size_t inIndex,
           UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds,
           const std::vector<std::string>& inTitles, bool inDefaultFrequency, bool inDefaultGain,
           bool inDefaultQ)
    : UI::IViewControlled(inGenerator, std::vector<int32_t>{}, nullptr), mOwner(inOwner),
      mType(inType), mIndex(inIndex), mFrequencyMapping(MultiBandEQLinear(0.0f, 1.0f)),
      mGainMapping(MultiBandEQLinear(0.0f, 1.0f)), mQMapping(MultiBandEQLinear(0.0f, 1.0f))
{
    // There are five band roles at most, and ids and titles are paired by position below. A title
    // that matches no role is ignored, and if a title occurs twice the later id wins.
    if (inIds.size() > 5)
        THROW_EXCEPTION("[MultiBandEQ] Too many parameters for a band.");
    for (size_t i = 0; i < inIds.size() && i < inTitles.size(); ++i)
        for (size_t role = 0; role < std::size(kBandRoles); ++role)
            if (inTitles[i] == kBandRoles[role])
                mRoleIds[role] = inIds[i];
    if (mRoleIds[kFreq] == -1)
        THROW_EXCEPTION("[MultiBandEQ] Unable to find mandatory parameter(s) : Freq.");
    // Without a separate control parameter the drag writes the parameter that is displayed.
    // Otherwise the display follows kFreq while SetFrequencyAndGain writes kFreqControl.
    if (mRoleIds[kFreqControl] == -1)
        mRoleIds[kFreqControl] = mRoleIds[kFreq];
    // The base was constructed with an empty id list, so the ids are handed over here, ahead of
    // the first Controller lookup.
    Init(inIds);
    // One mapping serves both directions: it decodes kFreq in UpdateViewFromModel and encodes
    // kFreqControl in SetFrequencyAndGain, so both parameters are read on the same scale.
    mFrequencyMapping = inDefaultFrequency ? ValueMapping(20.0f, 20000.0f, 4, 6.0f)
                                           : Controller(kFreqControl)->GetValueMapping();
    if (mRoleIds[kGain] == -1)
        THROW_EXCEPTION("[MultiBandEQ] Unable to find mandatory parameter(s) : Gain.");
    // With the default mapping a normalised 0.5 is a gain of 0, since -15 + 0.5 * 30 = 0.
    mGainMapping = inDefaultGain ? MultiBandEQLinear(-15.0f, 15.0f) : Controller(kGain)->GetValueMapping();
    // Q is optional. A band without it keeps the 0..1 mapping from the initialiser list, and
    // ChangeQ does nothing.
    if (mRoleIds[kQ] != -1)
        mQMapping = inDefaultQ ? MultiBandEQLinear(0.1f, 2.0f) : Controller(kQ)->GetValueMapping();
}

// Looks a role up through its stored id. Frequency and gain are mandatory, so a missing controller
// throws for them, while the remaining roles yield null.
UI::IParameterController* Band::Controller(Role inRole) const
{
    const int32_t id = mRoleIds[inRole];
    UI::IParameterController* controller = id == -1 ? nullptr : FindParamController(id);
    if (controller == nullptr && (inRole == kFreq || inRole == kFreqControl || inRole == kGain))
        THROW_EXCEPTION("[MultiBandEQ] no controller for the band's " << kBandRoles[inRole]);
    return controller;
}

// Takes a change of one parameter into the band. The value is converted through the role's
// mapping, and the curve is recomputed if the result differs from the field already held.
void Band::UpdateViewFromModel(int32_t inParamId)
{
    if (inParamId == -1)
        return;
    const UI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
        return;
    const float v = controller->GetValue();
    // The field and its mapping are picked together, so the conversion and the comparison below
    // are written once for the three continuous roles.
    float* field = nullptr;
    const ValueMapping* mapping = nullptr;
    if (inParamId == mRoleIds[kFreq])
        field = &mFrequency, mapping = &mFrequencyMapping;
    else if (inParamId == mRoleIds[kGain])
        field = &mGain, mapping = &mGainMapping;
    else if (inParamId == mRoleIds[kQ])
        field = &mQ, mapping = &mQMapping;
    if (field != nullptr)
    {
        const float next = mapping->ToValue(v);
        // An update that repeats the current value stops here, which avoids a full recompute and
        // repaint, for instance when a parameter this band has just written is reported back.
        if (next != *field)
        {
            *field = next;
            ComputeMagnitudes(true);
        }
        return;
    }
    if (inParamId == mRoleIds[kActive])
    {
        // The switch arrives as a normalised float, so anything above 0.5 counts as on and exactly
        // 0.5 is off.
        const bool active = v > 0.5f;
        if (active != mActive)
        {
            mActive = active;
            ComputeMagnitudes(true);
        }
    }
}

// Entry point for dragging and double-clicking. Out-of-range input is limited to the band's own
// mappings, which may be narrower than the display's gain axis.
void Band::SetFrequencyAndGain(float inFrequency, float inGain)
{
    mFrequency = std::clamp(inFrequency, mFrequencyMapping.GetMin(), mFrequencyMapping.GetMax());
    mGain = std::clamp(inGain, mGainMapping.GetMin(), mGainMapping.GetMax());
    // Both fields are already set when the parameters are written, so an update coming back with
    // the same value finds nothing to change. The single recompute after the two writes covers
    // both.
    SetParamValue(mRoleIds[kFreqControl], mFrequencyMapping.ToNormalized(mFrequency), false);
    SetParamValue(mRoleIds[kGain], mGainMapping.ToNormalized(mGain), false);
    ComputeMagnitudes(true);
}

void Band::ChangeQ(float inDelta)
{
    if (mRoleIds[kQ] == -1)
        return;
    const float n = std::clamp(mQMapping.ToNormalized(mQ) + inDelta, 0.0f, 1.0f);
    mQ = mQMapping.ToValue(n);
    SetParamValue(mRoleIds[kQ], n, false);
    ComputeMagnitudes(true);
}

// Refills the cached magnitudes, one per column frequency. Before the first layout there are no
// columns and the cache becomes empty. Pass false when the caller recomputes the combined response
// itself, as LayoutChildren does once for all bands.
void Band::ComputeMagnitudes(bool inNotify)
{
    mMagnitudes.resize(mColumns.size());
    for (size_t c = 0; c < mColumns.size(); ++c)
        mMagnitudes[c] = M::BandMagnitude(mType, mFrequency, mGain, mQ, mColumns[c]);
    if (inNotify && mOwner != nullptr)
        mOwner->OnBandChanged(*this, mIndex);
}

// ---------------------------------------------------------------------------------------------
const std::vector<std::string>& MultiBandEQ::Roles()
{
    static const std::vector<std::string> roles(
        MultiBandEqVocabulary::kMultiBandEqParamRoles.begin(),
        MultiBandEqVocabulary::kMultiBandEqParamRoles.end());
    return roles;
}

MultiBandEQ::MultiBandEQ(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : UI::SmartComponent(inName),
      UI::IViewControlledWithParamList(inParams.mGenerator, this, std::move(inParams)),
      mGainAxis(MultiBandEQLinear(M::kGainMin, M::kGainMax))
{
    // The colour is kept in mPointStyle as well as pushed to the existing points, because AddBand
    // copies that style into points created later. Text that does not parse leaves the colours as
    // they were.
    RegisterSlot<void(const std::string&)>(
        MultiBandEqVocabulary::kSetPointsColorSlotName,
        UI::SlotFunction<void(const std::string&)>(
            [this](const std::string& inText)
            {
                const auto colour =
                    ParseSlotColour(MultiBandEqVocabulary::kSetPointsColorSlotName.data(), inText);
                if (!colour)
                    return;
                mPointStyle.mColour = juce::Colour(*colour);
                for (DraggablePoint* point : mPoints)
                    if (point->GetColour() != mPointStyle.mColour)
                        point->SetColour(mPointStyle.mColour);
            }));
    RegisterSlot<void(const std::string&)>(
        MultiBandEqVocabulary::kSetAlphaColorSlotName,
        UI::SlotFunction<void(const std::string&)>(
            [this](const std::string& inText)
            {
                if (const auto colour = ParseSlotColour(
                        MultiBandEqVocabulary::kSetAlphaColorSlotName.data(), inText))
                {
                    // The value 00FFFFFF is special: Draw takes it to mean that the fill follows
                    // the foreground colour.
                    mFillColour = *colour;
                    repaint();
                }
            }));
}

MultiBandEQ::~MultiBandEQ() = default;

// Reads hexadecimal ARGB text such as FF00FF00. Failure is logged and returned as an empty
// optional, so a bad slot argument never throws into the caller.
std::optional<juce::uint32> MultiBandEQ::ParseSlotColour(const std::string& inSlot,
                                                         const std::string& inText) const
{
    try
    {
        const unsigned long value = std::stoul(inText, nullptr, 16);
        // Where unsigned long has 64 bits, stoul accepts 1FFFFFFFF, which the cast below would cut
        // to FFFFFFFF. Throwing here sends it down the same path as stoul's own errors, which also
        // derive from logic_error.
        if (value > 0xFFFFFFFFul)
            throw std::out_of_range("stoul argument out of range");
        return static_cast<juce::uint32>(value);
    }
    catch (const std::logic_error& inError)
    {
        TLOG("gui", eLogError,
             getName() << ": " << inSlot << " '" << inText << "' is not a colour: " << inError.what());
        return std::nullopt;
    }
}

// Factory for the widget: binds the display's own parameters, reads the appearance attributes,
// then builds the bands from the child nodes.
std::unique_ptr<UI::SmartComponent> MultiBandEQ::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    UI::ParamRoleDescription roles;
    roles.mRoleNames = Roles();
    roles.mIds = std::move(params.mIds);
    roles.mTitles = std::move(params.mTitles);
    roles.mGenerator = params.mGenerator;
    auto display = std::make_unique<MultiBandEQ>(ioRequest.mTitle, std::move(roles));

    const Node* node = &ioRequest.mNode;
    const Node* style = shared.GetStyleNode(node);
    // The grid colour is looked up on the node alone, whereas the attributes below may also come
    // from the style node.
    if (const auto* grid =
            node->first_attribute(MultiBandEqVocabulary::kMultiBandEQGridColorAttributeName.data(),
                                  MultiBandEqVocabulary::kMultiBandEQGridColorAttributeName.size()))
        display->mGridColour = AColour::GetColourFromAttribute(grid, shared).getARGB();
    display->mLineThickness = XMLUtils::GetFloatAttributeWithVariables(
        MultiBandEqVocabulary::kMultiBandEQLineThicknessAttributeName, node, style, 2.0f,
        shared.mDoubleConstants, FLT_MAX);
    display->mFillAlphaAmount = XMLUtils::GetFloatAttributeWithVariables(
        MultiBandEqVocabulary::kPrettyAlphaAmountAttributeName, node, style, 0.4f,
        shared.mDoubleConstants, FLT_MAX);
    if (const auto* fill =
            XMLUtils::FindAttribute(MultiBandEqVocabulary::kAlphaColorAttributeName, node, style))
        display->mFillColour = AColour::GetColourFromAttribute(fill, shared).getARGB();
    // Has to precede CreateBands, since AddBand copies mPointStyle into each point as it is made.
    DraggablePoint::GetDraggablePointAttribute(*display, node, shared);
    CreateBands(*display, ioRequest.mNode, ioRequest.mTitle, shared);
    // CreateBands has already consumed the band nodes, so the builder must not try to build them
    // as child widgets.
    ioRequest.mBuildChildren = false;
    return display;
}

// Builds one band per band node, in document order. That order fixes the index which the band, its
// point and the edited-band parameter share.
void MultiBandEQ::CreateBands(MultiBandEQ& ioDisplay, const Node& inNode, const std::string& inName,
                              UI::SShared& ioShared)
{
    size_t index = 0;
    for (const Node* band = inNode.first_node(MultiBandEqVocabulary::kBandName.data(),
                                              MultiBandEqVocabulary::kBandName.size());
         band != nullptr; band = band->next_sibling(MultiBandEqVocabulary::kBandName.data(),
                                                    MultiBandEqVocabulary::kBandName.size()),
                     ++index)
    {
        UI::ParametersAttributes params = UI::GetParametersAttributes(band, inName, ioShared, "param");
        const std::string type = ioShared.GetRequiredAttribute(
            MultiBandEqVocabulary::kTypeAttributeName, band, nullptr, "");
        int32_t kind = 0;
        if (type == MultiBandEqVocabulary::kLowShelfName)
            kind = M::kLowShelf;
        else if (type == MultiBandEqVocabulary::kHiShelfName)
            kind = M::kHighShelf;
        else if (type == MultiBandEqVocabulary::kPeakName)
            kind = M::kPeak;
        else
            THROW_EXCEPTION("[MultiBandEQ] Unknown band type : " << type << ".");
        // The three default-mapping flags are false when absent, in which case the band uses the
        // mapping carried by its parameter.
        const auto flag = [&](const char* inFlag)
        { return XMLUtils::GetBoolAttributeWithConstants(inFlag, band, nullptr, false, ioShared.mDoubleConstants); };
        ioDisplay.AddBand(std::make_unique<Band>(kind, &ioDisplay, index, params.mGenerator, params.mIds,
                                                 params.mTitles, flag("default-freq-mapping"),
                                                 flag("default-gain-mapping"), flag("default-q-mapping")));
    }
    // Each item of the edited-band parameter selects the point with the same index, so four bands
    // need a parameter with exactly four items. An id without a controller counts as zero items
    // and fails the check as soon as a band exists.
    if (ioDisplay.RoleId(kEditedBand) != -1)
    {
        const UI::IParameterController* edited = ioDisplay.FindParamController(ioDisplay.RoleId(kEditedBand));
        const int32_t values = edited != nullptr ? edited->GetItemCount() : 0;
        if (static_cast<size_t>(values) != ioDisplay.mBands.size())
            THROW_EXCEPTION("multibandeq " << inName << ": the number of bands (" << ioDisplay.mBands.size()
                                           << ") must match the number of values in the EditedBand param ("
                                           << values << ").");
    }
}

// Adds a band and its point at the same position. mBands owns the band, while the point is
// released to AddChild and mPoints keeps a plain pointer, so a point must not be deleted through
// mPoints.
void MultiBandEQ::AddBand(std::unique_ptr<Band> inBand)
{
    const size_t index = mBands.size();
    mBands.push_back(std::move(inBand));
    auto point = std::make_unique<DraggablePoint>(getName().toStdString() + std::to_string(index), this,
                                                  static_cast<int>(index), juce::Point<int>());
    point->SetPointStyle(mPointStyle);
    mPoints.push_back(point.get());
    addAndMakeVisible(point.get());
    AddChild(point.release());
}

// A role beyond the bound ids gives -1, the value callers test for before looking up a controller.
int32_t MultiBandEQ::RoleId(size_t inRole) const
{
    return inRole < mIds.size() ? mIds[inRole] : -1;
}

// Rebuilds everything that depends on the size. The order matters: columns first, then the
// magnitudes taken at their frequencies, then the combined response, and finally the point
// positions.
void MultiBandEQ::LayoutChildren()
{
    const int32_t w = getWidth();
    mColumns = M::MakeColumns(w);
    mResponse.assign(static_cast<size_t>(std::max(w, 0)), 0.0f);
    // Points are resized about their present centre, so a hidden point, which UpdatePoint does not
    // move, stays where it was. At a scale factor of 1.5 the side is 96 pixels.
    const int size = static_cast<int>(64.0f * GetScaleFactor());
    for (DraggablePoint* point : mPoints)
    {
        const juce::Point<int> centre = point->getBounds().getCentre();
        point->setBounds(juce::Rectangle<int>(size, size).withCentre(centre));
    }
    for (auto& band : mBands)
    {
        band->SetColumnFrequencies(mColumns.mFrequencies);
        band->ComputeMagnitudes(false);
    }
    ComputeResponse();
    for (size_t i = 0; i < mPoints.size(); ++i)
        UpdatePoint(i);
}

// Multiplies the linear magnitudes of the active bands per column and stores the result as a pixel
// row, so a change of height also calls for a new pass. Gains of 2.0 and 0.5 cancel to 1.0, which
// is also the value with no active band.
void MultiBandEQ::ComputeResponse()
{
    const int32_t h = getHeight();
    for (size_t c = 0; c < mResponse.size(); ++c)
    {
        float m = 1.0f;
        // The size test skips a band whose magnitudes do not reach this column, as when it has not
        // been given its columns yet.
        for (const auto& band : mBands)
            if (band->IsActive() && c < band->GetMagnitudes().size())
                m *= band->GetMagnitudes()[c];
        mResponse[c] = M::ResponseY(m, h);
    }
}

// Shows the point at its band's frequency and gain. An inactive band's point is hidden and keeps
// its last position until the band is switched on again.
void MultiBandEQ::UpdatePoint(size_t inIndex)
{
    if (inIndex >= mPoints.size() || inIndex >= mBands.size())
        return;
    const Band& band = *mBands[inIndex];
    DraggablePoint& point = *mPoints[inIndex];
    point.setVisible(band.IsActive());
    if (band.IsActive())
        point.SetCentre(M::PointX(band.GetFrequency(), getWidth()), M::PointY(band.GetGain(), getHeight()));
}

void MultiBandEQ::UpdateSelectedPoint()
{
    const UI::IParameterController* edited = RoleId(kEditedBand) == -1 ? nullptr : FindParamController(RoleId(kEditedBand));
    if (edited == nullptr)
        return;
    const int32_t count = edited->GetItemCount();
    const float scaled = static_cast<float>(count) * edited->GetValue();
    // Splits 0..1 into equal steps, one per item. With four items 0.5 gives 2, while 1.0 gives 4
    // and is limited to 3, the last index.
    const int32_t selected = count <= 0 ? 0 : std::clamp(static_cast<int32_t>(scaled), 0, count - 1);
    for (DraggablePoint* point : mPoints)
        point->SetCircled(point->GetIndex() == selected);
}

void MultiBandEQ::UpdateViewFromModel(int32_t inParamId)
{
    if (inParamId == -1)
        return;
    // The scale is applied while drawing and leaves mResponse untouched, so a repaint is enough
    // for it.
    if (inParamId == RoleId(kEditedBand))
        UpdateSelectedPoint();
    else if (inParamId == RoleId(kScale))
        repaint();
}

// Called by a band after it has refreshed its magnitudes. The other bands' cached magnitudes are
// reused, so one edit costs a single band evaluation plus the product.
void MultiBandEQ::OnBandChanged(Band&, size_t inIndex)
{
    ComputeResponse();
    UpdatePoint(inIndex);
    repaint();
}

void MultiBandEQ::OnPointPressed(DraggablePoint&, int inIndex, juce::Point<int> inPosition,
                                 const juce::MouseEvent& inEvent)
{
    // Sets the reference for the first right-drag step. Without it that step would be measured
    // from where the previous gesture ended and Q would jump.
    if (inEvent.mods.isRightButtonDown())
        mLastRightDragY = static_cast<float>(inPosition.y);
    if (RoleId(kEditedBand) != -1)
    {
        // The parameter is written first because UpdateSelectedPoint reads the selection back from
        // its controller.
        SetParamDiscreteIndex(RoleId(kEditedBand), inIndex, false);
        UpdateSelectedPoint();
    }
}

// A left drag sets frequency and gain from the absolute position; a right drag changes Q by the
// vertical movement since the last event.
void MultiBandEQ::OnPointDragged(DraggablePoint&, int inIndex, juce::Point<int> inPosition,
                                 const juce::MouseEvent& inEvent)
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mBands.size())
        return;
    Band& band = *mBands[static_cast<size_t>(inIndex)];
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    if (inEvent.mods.isLeftButtonDown())
    {
        // Without columns there is no frequency to read, and a height below 2 would leave the
        // division by h - 1 and the clamp without a usable range.
        if (mColumns.mFrequencies.empty() || h < 2)
            return;
        const auto column = static_cast<size_t>(std::clamp(inPosition.x, 0, w - 1));
        const float y = static_cast<float>(std::clamp(inPosition.y, 0, h - 1));
        // Row 0 is the top of the gain axis. With a height of 201, row 50 gives 1 - 50 / 200 =
        // 0.75 of the way from the lowest to the highest gain.
        band.SetFrequencyAndGain(mColumns.mFrequencies[column],
                                 mGainAxis.ToValue(1.0f - y / static_cast<float>(h - 1)));
    }
    else if (inEvent.mods.isRightButtonDown())
    {
        const auto y = static_cast<float>(inPosition.y);
        const float delta = y - mLastRightDragY;
        mLastRightDragY = y;
        // 600 pixels cover the whole normalised Q range, so 60 pixels move it by 0.1. The sign
        // flips for a cut: dragging down raises Q when the gain is zero or above and lowers it
        // when negative.
        band.ChangeQ(delta * (band.GetGain() < 0.0f ? -1.0f / 600.0f : 1.0f / 600.0f));
    }
}

// Resets the gain to 0, or to the nearest end if the band's gain range excludes 0, and keeps the
// frequency.
void MultiBandEQ::OnPointDoubleClicked(DraggablePoint&, int inIndex, const juce::MouseEvent&)
{
    if (inIndex >= 0 && static_cast<size_t>(inIndex) < mBands.size())
        mBands[static_cast<size_t>(inIndex)]->SetFrequencyAndGain(
            mBands[static_cast<size_t>(inIndex)]->GetFrequency(), 0.0f);
}

void MultiBandEQ::OnPointWheel(DraggablePoint&, int inIndex, const juce::MouseEvent&,
                               const juce::MouseWheelDetails& inWheel)
{
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mBands.size())
        return;
    Band& band = *mBands[static_cast<size_t>(inIndex)];
    // The wheel delta is used as it is when the gain is not negative and the wheel not reversed.
    // Either condition alone flips the sign; both together cancel out.
    band.ChangeQ(inWheel.isReversed == (band.GetGain() < 0.0f) ? inWheel.deltaY : -inWheel.deltaY);
}

// Paints back to front: background, centre line, grid columns, gradient fill and the curve on top.
void MultiBandEQ::Draw(juce::Graphics& ioGraphics)
{
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    const float b = static_cast<float>(h) / 2.0f;
    float s = 1.0f;
    if (const UI::IParameterController* scale = RoleId(kScale) == -1 ? nullptr : FindParamController(RoleId(kScale)))
        s = scale->GetValue();
    // Stretches the curve about the centre row without touching mResponse. With a height of 200
    // and a scale of 0.5, row 40 becomes (40 - 100) * 0.5 + 100 = 70; a scale of 0 flattens it to
    // the centre line.
    const auto scaled = [&](size_t inColumn) { return (mResponse[inColumn] - b) * s + b; };

    ADrawable& drawable = GetCurrentDrawable();
    ioGraphics.setColour(std::as_const(drawable).GetBackground().GetColour());
    ioGraphics.fillAll();
    const juce::Colour grid(mGridColour);
    ioGraphics.setColour(grid);
    ioGraphics.fillRect(juce::Rectangle<float>(0.0f, b - 1.0f, static_cast<float>(w), 2.0f));
    if (mResponse.empty())
        return;

    juce::Path curve;
    curve.startNewSubPath(0.0f, scaled(0));
    size_t major = 0;
    size_t minor = 0;
    const juce::Colour minorColour = grid.withAlpha(static_cast<juce::uint8>(
        std::min(255, static_cast<int>(std::lround(grid.getAlpha() / 2.0)))));
    // One pass draws the grid and collects the curve. The two cursors move forward only, so the
    // major and minor columns must be in ascending order. A column in both lists is drawn as
    // major, and column 0 gets no grid line.
    for (size_t c = 1; c < mResponse.size(); ++c)
    {
        const auto column = static_cast<int32_t>(c);
        while (major < mColumns.mMajor.size() && mColumns.mMajor[major] < column)
            ++major;
        while (minor < mColumns.mMinor.size() && mColumns.mMinor[minor] < column)
            ++minor;
        if (major < mColumns.mMajor.size() && mColumns.mMajor[major] == column)
        {
            ioGraphics.setColour(grid);
            ioGraphics.fillRect(column, 0, 1, h);
        }
        else if (minor < mColumns.mMinor.size() && mColumns.mMinor[minor] == column)
        {
            ioGraphics.setColour(minorColour);
            ioGraphics.fillRect(column, 0, 1, h);
        }
        curve.lineTo(static_cast<float>(c), scaled(c));
    }

    const juce::Colour foreground = std::as_const(drawable).GetForeground().GetColour();
    const juce::Colour fillBase = mFillColour == 0x00FFFFFFu ? foreground : juce::Colour(mFillColour);
    // Limits the amount to 0..1 before scaling to a byte; the default 0.4 becomes 102.
    const int alpha = mFillAlphaAmount <= 0.0f   ? 0
                      : mFillAlphaAmount >= 1.0f ? 255
                                                 : static_cast<int>(std::lround(mFillAlphaAmount * 255.0f));
    // The copy is closed along the centre line, so the fill lies between curve and centre on both
    // sides. The original path stays open, otherwise the stroke would outline the closing edges
    // too.
    juce::Path fill(curve);
    fill.lineTo(static_cast<float>(w), b);
    fill.lineTo(0.0f, b);
    fill.closeSubPath();
    juce::ColourGradient gradient(fillBase.withAlpha(static_cast<juce::uint8>(alpha)), 0.0f, 0.0f,
                                  fillBase.withAlpha(static_cast<juce::uint8>(alpha)), 0.0f,
                                  static_cast<float>(h), false);
    // Both ends of the vertical gradient carry the full fill alpha and the middle is transparent,
    // so the fill grows stronger the further the curve departs from the centre line.
    gradient.addColour(0.5, fillBase.withAlpha(static_cast<juce::uint8>(0)));
    ioGraphics.setGradientFill(gradient);
    ioGraphics.fillPath(fill);
    ioGraphics.setColour(foreground);
    ioGraphics.strokePath(curve, juce::PathStrokeType(mLineThickness, juce::PathStrokeType::mitered,
                                                      juce::PathStrokeType::butt));
}

bool RegisterMultiBandEQWidget()
{
    UI::RegistrationBatch batch;
    // kOwnChildren goes with Create, which handles the band nodes itself. The result tells the
    // caller whether the registration was accepted.
    batch.Widget({"multibandeq", {}, UI::kOwnChildren, &MultiBandEQ::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
