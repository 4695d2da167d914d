/*
 * Shows and edits the five bands: parameter values become filters, points and a response curve,
 * and mouse moves on the points become parameter values. Create reads the settings and parameters
 * and builds the component. A change to a band's parameters or a new size ends in UpdateAll, which
 * refreshes mBands, moves the points, designs mFilters and marks the curve stale; Draw fetches the
 * curve through GetCurveYs. Dragging writes the parameters first and then calls UpdateAll, so the
 * display is derived from what the controllers report, not from the mouse position.
 */
#include "orvcommon/src/gui/effects/ParamEQ.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/ALookAndFeel.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/eq/DeprecatedParamEQ.h"
#include "orvcommon/src/gui/effects/ScreenParams.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;
namespace R = ParamEQResponse;

namespace
{
// The band parameters take indices 0 to 17, as ParamsOfBand lays them out, and this one follows
// them.
constexpr int32_t kSelectedBandParam = 18;

// Unbound values of each band: frequency, gain, Q.
constexpr float kDefaults[5][3] = {
    {0.0f, 0.6f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f},
    {0.7f, 0.6f, 0.5f}};
} // namespace

ParamEQSettings ParamEQ::GetParamEQAttribute(const Node& inNode, UI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(&inNode);
    ParamEQSettings settings;
    if (const auto* colour = XMLUtils::FindAttribute("color", &inNode, style))
        settings.mColour = AColour::GetColourFromAttribute(colour, ioShared);
    const auto integer = [&](const char* inName, int32_t inDefault) {
        return XMLUtils::GetIntAttributeWithVariables(inName, &inNode, style, inDefault,
                                                      ioShared.mDoubleConstants, INT32_MAX);
    };
    const auto boolean = [&](const char* inName, bool inDefault) {
        return XMLUtils::GetBoolAttributeWithConstants(inName, &inNode, style, inDefault,
                                                       ioShared.mDoubleConstants);
    };
    settings.mPointSize = integer("point-size", settings.mPointSize);
    settings.mDbLines = integer("dB-lines", settings.mDbLines);
    settings.mFreqLines = integer("freq-lines", settings.mFreqLines);
    settings.mDrawGrid = boolean("draw-grid", settings.mDrawGrid);
    settings.mDrawGlow = boolean("draw-glow", settings.mDrawGlow);
    settings.mInvertedQ = boolean("inverted-q", settings.mInvertedQ);
    if (const auto* pin = XMLUtils::FindAttribute("pin-image", &inNode, style))
        settings.mPinImage = ioShared.ExpandConstants(std::string(pin->value(), pin->value_size()));
    // Draw divides by mFreqLines to space the labels, so it must be at least 1. mDbLines needs no
    // such check: at 0 its loop draws nothing.
    if (settings.mFreqLines < 1)
        throw std::runtime_error("mNumGridLines must be greater than 0. " +
                                 std::string(LogDetail::SourceBaseName(__FILE__)));
    return settings;
}

std::unique_ptr<UI::SmartComponent> ParamEQ::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    // The older display stays in the secondary slots of the one instrument built with it.
    if (shared.mSlotIndex != 0 && ioRequest.mBuilder.GetInstrumentName() == "Calder")
        return Widgets::DeprecatedParamEQ::Create(ioRequest);
    const ParamEQSettings settings = GetParamEQAttribute(ioRequest.mNode, shared);
    const ScreenParams params = ReadScreenParams(ioRequest);
    auto eq = std::make_unique<ParamEQ>(ioRequest.mTitle, params.mGenerator, params.mIds, settings);
    if (!settings.mPinImage.empty() && !eq->SetImage("pin-image", settings.mPinImage, false))
        THROW_EXCEPTION("Can't find image " << settings.mPinImage << " for param-eq ");
    return eq;
}

ParamEQ::ParamEQ(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                 const std::vector<int32_t>& inIds, const ParamEQSettings& inSettings)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this), mSettings(inSettings)
{
    for (int32_t band = 0; band < 5; ++band)
    {
        const auto b = static_cast<size_t>(band);
        // A range of 0 to 1 stands for the frequency table's own scale. Band 0 starts with 20 to
        // 20000 instead, which gives the same result, as BandFrequency then maps the table value
        // onto itself. A controller's mapping replaces either range unless it is 0 to 1.
        mRangeMin[b] = band == 0 ? 20.0f : 0.0f;
        mRangeMax[b] = band == 0 ? 20000.0f : 1.0f;
        const BandParams p = ParamsOfBand(band);
        const auto& slots = GetParamSlots();
        if (static_cast<size_t>(p.mFrequency) < slots.size() &&
            slots[static_cast<size_t>(p.mFrequency)].mController != nullptr)
        {
            const MappingTools::ValueMapping& mapping =
                slots[static_cast<size_t>(p.mFrequency)].mController->GetValueMapping();
            if (mapping.GetMin() != 0.0f || mapping.GetMax() != 1.0f)
            {
                mRangeMin[b] = mapping.GetMin();
                mRangeMax[b] = mapping.GetMax();
            }
        }
        auto point = std::make_unique<Widgets::DraggablePoint>("Point " + std::to_string(band),
                                                               this, band,
                                                               juce::Point<int>(100, 100));
        point->setSize(mSettings.mPointSize, mSettings.mPointSize);
        point->SetColour(mSettings.mColour);
        point->SetCentre(100.0f, 100.0f);
        addAndMakeVisible(point.get());
        mPoints[b] = point.get();
        // The release hands the point over to the component's children; mPoints keeps a plain
        // pointer that must not be deleted.
        AddChild(point.release());
    }
    UpdateAll();
}

ParamEQ::~ParamEQ() = default;

// Peaks have four parameters, shelves three, as they lack Q. Band 2 starts at 3 + 1 * 4 = 7 and so
// uses 7 to 10; band 4 starts at 15, right after band 3. The -1 makes ParamValue return its
// default for a shelf's Q.
ParamEQ::BandParams ParamEQ::ParamsOfBand(int32_t inBand)
{
    if (inBand == 0)
        return {0, 1, -1, 2};
    if (inBand == 4)
        return {15, 16, -1, 17};
    const int32_t first = 3 + (inBand - 1) * 4;
    return {first, first + 1, first + 2, first + 3};
}

// A slot may be absent or have no controller, so an editor with only some parameters bound still
// works and shows the defaults for the rest.
float ParamEQ::ParamValue(int32_t inIndex, float inDefault) const
{
    const auto& slots = GetParamSlots();
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= slots.size() ||
        slots[static_cast<size_t>(inIndex)].mController == nullptr)
        return inDefault;
    return slots[static_cast<size_t>(inIndex)].mController->GetNormalizedValue();
}

void ParamEQ::SetParam(int32_t inIndex, float inValue)
{
    const auto& slots = GetParamSlots();
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= slots.size() ||
        slots[static_cast<size_t>(inIndex)].mController == nullptr)
        return;
    slots[static_cast<size_t>(inIndex)].mController->SetValueFromGui(inValue, true);
}

// Gives null for -1, the value mSelectedBand has until a band is selected.
Widgets::DraggablePoint* ParamEQ::GetPoint(int32_t inBand) const
{
    return inBand >= 0 && inBand < 5 ? mPoints[static_cast<size_t>(inBand)] : nullptr;
}

R::Plot ParamEQ::GetPlot() const
{
    return {static_cast<double>(getWidth()), static_cast<double>(getHeight())};
}

double ParamEQ::BandFrequency(int32_t inBand, double inNormalized) const
{
    const double table = R::TableFrequency(inNormalized);
    const auto b = static_cast<size_t>(inBand);
    const double min = mRangeMin[b];
    const double max = mRangeMax[b];
    if (min == 0.0 && max == 1.0)
        return table;
    const double t = std::clamp((table - 20.0) / 19980.0, 0.0, 1.0);
    return min + t * (max - min);
}

// Runs BandFrequency backwards: in a range of 100 to 1000, 190 Hz gives 0.1, then 2018 Hz and so
// 0.5. The two must be changed together, or a dragged point would jump away from the mouse.
double ParamEQ::NormalizedFrequencyAtX(int32_t inBand, double inX) const
{
    double hz = R::XToFrequency(GetPlot(), inX);
    const auto b = static_cast<size_t>(inBand);
    const double min = mRangeMin[b];
    const double max = mRangeMax[b];
    if (!(min == 0.0 && max == 1.0) && max != min)
        hz = 20.0 + 19980.0 * std::clamp((hz - min) / (max - min), 0.0, 1.0);
    return std::clamp(R::NormalizedFromTableFrequency(hz), 0.0, 1.0);
}

// Refreshes one band's values and its point, but not its filter, which UpdateAll designs
// afterwards. A band whose on parameter is unbound reads 0 and stays off and hidden.
void ParamEQ::UpdateBand(int32_t inBand)
{
    const auto b = static_cast<size_t>(inBand);
    const BandParams p = ParamsOfBand(inBand);
    const float frequency = ParamValue(p.mFrequency, kDefaults[b][0]);
    const float gain = ParamValue(p.mGain, kDefaults[b][1]);
    const float q = ParamValue(p.mQ, kDefaults[b][2]);
    // Any value above 0 switches the band on.
    const bool on = std::ceil(ParamValue(p.mOn, 0.0f)) > 0.0f;
    R::Band& band = mBands[b];
    band.mHz = BandFrequency(inBand, frequency);
    band.mGainDb = R::GainDb(gain);
    band.mQ = R::QValue(q, mSettings.mInvertedQ);
    band.mOn = on;
    const R::Plot plot = GetPlot();
    if (Widgets::DraggablePoint* point = mPoints[b])
    {
        const double x = R::FrequencyToX(plot, band.mHz);
        // The height follows the normalised gain, not the dB value, so that MoveBand can undo it:
        // at a plot height of 200, a gain of 0.75 gives 1 + 50 = 51, and a drag to 51 gives 0.75
        // again.
        const double y = 1.0 + std::trunc((1.0 - static_cast<double>(gain)) * plot.PlotHeight());
        point->SetCentre(static_cast<float>(x), static_cast<float>(y));
        point->setVisible(on);
    }
}

void ParamEQ::UpdateAll()
{
    for (int32_t band = 0; band < 5; ++band)
        UpdateBand(band);
    // The bands come first because the filters are designed from them. Bands that are off get a
    // filter too; ResponseDb leaves them out.
    for (int32_t i = 0; i < 5; ++i)
        mFilters[static_cast<size_t>(i)] =
            R::DesignBand(R::KindOfBand(i), mBands[static_cast<size_t>(i)].mHz,
                          mBands[static_cast<size_t>(i)].mGainDb, mBands[static_cast<size_t>(i)].mQ);
    mCurveStale = true;
    repaint();
}

// Also sets mCurveFirstX, so that is to be read only after this call.
const std::vector<double>& ParamEQ::GetCurveYs() const
{
    if (mCurveStale)
    {
        mCurveYs = R::ResponseCurve(GetPlot(), mFilters, mBands, mCurveFirstX);
        mCurveStale = false;
    }
    return mCurveYs;
}

void ParamEQ::UpdateAfterChildrenLoading()
{
    // The height at loading is the reference: Draw scales line widths and dashes by the current
    // height over this one.
    mReferenceHeight = getHeight();
    const juce::Image pin = GetImage("pin-image");
    if (pin.isValid())
    {
        mPointStyle.mImagePath = GetImagePath("pin-image");
        mPointStyle.mDisplayImage = true;
        for (Widgets::DraggablePoint* point : mPoints)
            if (point != nullptr)
                point->SetPointStyle(mPointStyle);
    }
}

void ParamEQ::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const RenderContext* context = GetRenderContext();
    const float scale = context != nullptr ? context->mLargestDisplayScale : 1.0f;
    const int size = static_cast<int>(static_cast<float>(mSettings.mPointSize) * scale);
    for (Widgets::DraggablePoint* point : mPoints)
        if (point != nullptr)
            point->setSize(size, size);
    // setSize keeps the top left corner and so shifts a point's centre; UpdateAll sets the centres
    // again, now for the new plot size as well.
    UpdateAll();
}

void ParamEQ::UpdateViewFromModel(int32_t inParamId)
{
    const auto& slots = GetParamSlots();
    // The selection parameter changes no filter, so it needs no UpdateAll. The id -1 is kept from
    // matching the slot and refreshes everything.
    if (slots.size() > static_cast<size_t>(kSelectedBandParam) && inParamId != -1 &&
        slots[kSelectedBandParam].mParamId == inParamId &&
        slots[kSelectedBandParam].mController != nullptr)
    {
        SelectBand(slots[kSelectedBandParam].mController->GetCurrentItemIndex());
        return;
    }
    UpdateAll();
}

void ParamEQ::SelectBand(int32_t inIndex)
{
    const auto& slots = GetParamSlots();
    if (slots.size() <= static_cast<size_t>(kSelectedBandParam) ||
        slots[kSelectedBandParam].mController == nullptr || inIndex < 0 || inIndex > 4)
        return;
    if (Widgets::DraggablePoint* previous = GetPoint(mSelectedBand))
        previous->repaint();
    mSelectedBand = inIndex;
    if (Widgets::DraggablePoint* point = GetPoint(inIndex))
        point->repaint();
    // Five bands over 0 to 1 lie 0.25 apart: band 3 writes 0.75.
    slots[kSelectedBandParam].mController->SetValueFromGui(static_cast<float>(inIndex) * 0.25f,
                                                           true);
}

void ParamEQ::PressBand(int32_t inBand)
{
    SelectBand(inBand);
    // The Q at the press is the fixed starting point of a right-button drag; MoveBand works from
    // it on each move, so rounding does not add up.
    if (R::KindOfBand(inBand) == R::kPeak)
        mPressedQ = ParamValue(ParamsOfBand(inBand).mQ, 0.5f);
}

// The left button sets frequency and gain from the absolute position, the right button a peak's Q
// from the distance since the press; on a shelf the right button sets nothing.
void ParamEQ::MoveBand(int32_t inBand, juce::Point<float> inAt, bool inRightButton, float inPressY)
{
    const BandParams p = ParamsOfBand(inBand);
    const double height = GetPlot().PlotHeight();
    if (!inRightButton)
    {
        SetParam(p.mFrequency, static_cast<float>(NormalizedFrequencyAtX(inBand, inAt.x)));
        SetParam(p.mGain, static_cast<float>(std::clamp(
                              1.0 - (static_cast<double>(inAt.y) - 1.0) / height, 0.0, 1.0)));
    }
    else if (R::KindOfBand(inBand) == R::kPeak)
    {
        // Moving up raises Q: from 0.4, 50 pixels up at a plot height of 200 give 0.4 + 0.25 =
        // 0.65.
        const double q = static_cast<double>(mPressedQ) - std::round(static_cast<double>(inAt.y - inPressY)) / height;
        SetParam(p.mQ, static_cast<float>(std::clamp(q, 0.0, 1.0)));
    }
    // Puts the point where the stored values say; if a parameter is unbound, the point goes back
    // to its default position on that axis.
    UpdateAll();
}

void ParamEQ::ResetBandGain(int32_t inBand, bool inRightButton)
{
    if (inRightButton)
        return;
    // 0.5 * 18 = 9 is the position of factor 1.0 in the gain table, which is 0 dB.
    SetParam(ParamsOfBand(inBand).mGain, 0.5f);
}

void ParamEQ::OnPointPressed(Widgets::DraggablePoint&, int inIndex, juce::Point<int>,
                             const juce::MouseEvent&)
{
    PressBand(inIndex);
}

void ParamEQ::OnPointDragged(Widgets::DraggablePoint&, int inIndex, juce::Point<int> inPosition,
                             const juce::MouseEvent& inEvent)
{
    const juce::MouseEvent local = inEvent.getEventRelativeTo(this);
    MoveBand(inIndex, inPosition.toFloat(), inEvent.mods.isRightButtonDown(),
             local.getMouseDownPosition().y);
}

void ParamEQ::OnPointDoubleClicked(Widgets::DraggablePoint&, int inIndex,
                                   const juce::MouseEvent& inEvent)
{
    ResetBandGain(inIndex, inEvent.mods.isRightButtonDown());
}

void ParamEQ::Draw(juce::Graphics& ioGraphics)
{
    SmartComponent::Draw(ioGraphics);
    const R::Plot plot = GetPlot();
    const auto height = static_cast<float>(getHeight());
    const float ratio =
        mReferenceHeight > 0 ? height / static_cast<float>(mReferenceHeight) : 1.0f;
    const juce::Colour grid = mSettings.mColour.withAlpha(static_cast<juce::uint8>(51));
    const float dashes[] = {5.0f * ratio, 2.0f * ratio};
    const auto endX = static_cast<float>(R::FrequencyToX(plot, R::kMaxFrequency) - 0.5);
    if (mSettings.mDrawGrid)
    {
        ioGraphics.setColour(grid);
        ioGraphics.setFont(8.0f);
        const int lines = mSettings.mFreqLines;
        for (int i = 0; i <= lines; ++i)
        {
            // Equal steps of the exponent are equal steps on the logarithmic axis. The first and
            // last positions get a label but no line, so an mFreqLines of 1 draws no vertical
            // line.
            const double hz = R::kMinFrequency * std::pow(R::kAxisRatio, static_cast<double>(i) / lines);
            const auto x = static_cast<float>(R::FrequencyToX(plot, hz));
            if (i > 0 && i < lines)
                ioGraphics.drawDashedLine({x, 1.0f, x, height}, dashes, 2, ratio);
            std::string label = R::FrequencyLabel(hz);
            float centre = x - 3.0f;
            if (i == 0)
            {
                label += "Hz";
                centre = x;
            }
            else if (i == lines)
                centre = x - 3.0f - 12.0f;
            ioGraphics.drawText(label, juce::Rectangle<float>(centre - 20.0f, height - 10.0f, 40.0f, 10.0f),
                                juce::Justification::centred, false);
        }
        const int db = mSettings.mDbLines;
        // With mDbLines at 2 and a range of 30 dB, i runs from -1 to 1 and the lines lie at -15, 0
        // and 15 dB; the ends of the range get none.
        for (int i = -db + 1; i < db; ++i)
        {
            const double value = db > 0 ? R::kDbRange * i / db : 0.0;
            const float y = std::floor(static_cast<float>(R::DbToY(plot, value))) + 0.5f;
            if (i == 0)
                ioGraphics.drawLine(0.0f, y, endX, y, ratio);
            else
                ioGraphics.drawDashedLine({0.0f, y, endX, y}, dashes, 2, ratio);
        }
    }
    const std::vector<double>& ys = GetCurveYs();
    // A plot too narrow for one column has no curve, and front and back below need a value.
    if (ys.empty())
        return;
    juce::Path curve;
    // The stored values begin at column mCurveFirstX, so the outline's start at x 0 takes the
    // response at the axis minimum, clamped to the same limits.
    const float firstY = static_cast<float>(std::clamp(
        R::DbToY(plot, R::ResponseDb(mFilters, mBands, R::kMinFrequency)), 1.0, 1.0 + plot.PlotHeight()));
    curve.startNewSubPath(0.0f, firstY);
    for (size_t i = 0; i < ys.size(); ++i)
        curve.lineTo(static_cast<float>(mCurveFirstX + static_cast<double>(i)),
                     static_cast<float>(ys[i]));
    // The fill closes along half the plot height, so a boost is filled downwards and a cut
    // upwards.
    juce::Path area;
    const auto w = static_cast<float>(getWidth());
    area.startNewSubPath(0.0f, static_cast<float>(plot.PlotHeight() / 2.0));
    area.lineTo(0.0f, static_cast<float>(ys.front()));
    for (size_t i = 0; i < ys.size(); ++i)
        area.lineTo(static_cast<float>(mCurveFirstX + static_cast<double>(i)),
                    static_cast<float>(ys[i]));
    area.lineTo(w, static_cast<float>(ys.back()));
    area.lineTo(w, static_cast<float>(plot.PlotHeight() / 2.0));
    area.closeSubPath();
    if (mSettings.mDrawGlow)
        ALookAndFeel::GetInstance()->StrokePathWithGlow(ioGraphics, curve, 3.0f * ratio,
                                                        30.0f * ratio, mSettings.mColour);
    else
    {
        ioGraphics.setColour(mSettings.mColour);
        ioGraphics.strokePath(curve, juce::PathStrokeType(3.0f * ratio, juce::PathStrokeType::mitered,
                                                          juce::PathStrokeType::butt));
    }
    if (!ioGraphics.isClipEmpty() && !area.isEmpty())
    {
        const int alpha = std::min(
            255, static_cast<int>(std::lround(mSettings.mColour.getAlpha() * 0.2)));
        ioGraphics.setColour(mSettings.mColour.withAlpha(static_cast<juce::uint8>(alpha)));
        ioGraphics.fillPath(area);
    }
}

bool RegisterParamEQWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"param-eq", {}, 0, &ParamEQ::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
