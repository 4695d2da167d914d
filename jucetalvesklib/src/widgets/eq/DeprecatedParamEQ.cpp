/*
 * Draws a four-band equaliser response and lets the mouse move one pin per band. Fourteen
 * normalized values flow in one direction: ReadValues copies them from the parameter controllers
 * and derives the filters, Rebuild samples the summed level into two pixel paths, and Draw paints
 * those paths with the grid and pins. Mouse edits do not touch the stored values; SetBand writes
 * to the controllers and UpdateViewFromModel reads the outcome back. Attributes and ids are
 * checked before the parameters are bound, because later code divides by the attributes and
 * indexes the ids without further tests.
 */
#include "jucetalvesklib/src/widgets/eq/DeprecatedParamEQ.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/EnvelopeMixerVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace P = ParamEQCurve;

// These four tables are indexed by band, 0 to 3, and give a parameter's position in mIds and
// mValues. Together they use each position from 0 to 13 once, so they must match the order in
// which the ids are handed in. A -1 in kQ marks a shelf, which has no Q, and must be tested for
// before the conversion to size_t.
constexpr std::array<size_t, 4> kFreq{0, 3, 7, 11};
constexpr std::array<size_t, 4> kGain{1, 4, 8, 12};
constexpr std::array<int, 4> kQ{-1, 5, 9, -1};
constexpr std::array<size_t, 4> kOn{2, 6, 10, 13};
// Normalized values that stand until a controller supplies its own. The on switches at 2, 6, 10
// and 13 are 0, so a band whose switch is not bound stays off.
constexpr std::array<float, DeprecatedParamEQ::kParamCount> kDefaults{
    0.0f, 0.6f, 0.0f, 0.3f, 0.6f, 0.5f, 0.0f, 0.5f, 0.6f, 0.5f, 0.0f, 0.7f, 0.6f, 0.0f};

// strtol stops at the first character it cannot use and yields 0 when there is no number, so
// "10px" reads as 10 and "true" as 0.
int32_t Decimal(const char* inText) { return static_cast<int32_t>(std::strtol(inText, nullptr, 10)); }

// Called from the constructor's initialiser list so that bad attributes or too few ids throw
// before IViewControlled receives the ids. On success the same reference is passed through.
const std::vector<int32_t>& CheckedIds(const std::vector<int32_t>& inIds, const ParamEQAttribute& inAttribute)
{
    if (const auto why = P::CheckAttributes(inAttribute.mMinFreq, inAttribute.mMaxFreq, inAttribute.mDbLines,
                                            inAttribute.mFreqLines, inIds.size()))
        throw CException("param-eq: " + *why, DeprecatedParamEQ::kSource, __LINE__);
    return inIds;
}
} // namespace

ParamEQAttribute DeprecatedParamEQ::GetParamEQAttribute(const Node& inNode, UI::SShared& ioShared)
{
    ParamEQAttribute attribute;
    const Node* style = ioShared.GetPredefinedStyleOf(&inNode);
    const DrawableXml::Reader read(&inNode, style, ioShared);
    const auto integer = [&](const char* inName, int32_t inDefault)
    {
        const auto* found = read.Find(inName);
        return found != nullptr ? Decimal(found->value()) : inDefault;
    };
    if (const auto* colour = read.Find(EnvelopeMixerVocabulary::kParamEQColorAttributeName))
        attribute.mColour = AColour::GetColourFromAttribute(colour, ioShared).getARGB();
    attribute.mPointSize = integer(EnvelopeMixerVocabulary::kPointSizeAttributeName.data(), 10);
    // Both limits are given or neither is; with neither, the range is 12 to 20000.
    const bool hasMin = read.Find("min-freq") != nullptr;
    const bool hasMax = read.Find("max-freq") != nullptr;
    if (hasMin != hasMax)
        throw CException("One of the attributes (freq-min or freq-max) is not defined", kSource, __LINE__);
    attribute.mMinFreq = integer("min-freq", 12);
    attribute.mMaxFreq = integer("max-freq", 20000);
    attribute.mDbLines = integer(EnvelopeMixerVocabulary::kDBLinesAttributeName.data(), 2);
    attribute.mFreqLines = integer(EnvelopeMixerVocabulary::kFreqLinesAttributeName.data(), 11);
    // The value 1 alone turns the grid or the glow on. When the attributes are absent, the grid is
    // drawn and the glow is not.
    attribute.mDrawGrid = integer(EnvelopeMixerVocabulary::kDrawGridAttributeName.data(), 1) == 1;
    attribute.mDrawGlow = integer(EnvelopeMixerVocabulary::kDrawGlowAttributeName.data(), 0) == 1;
    if (const auto* pin = read.Find(EnvelopeMixerVocabulary::kPinImageAttributeName))
        attribute.mPinImage = ioShared.ExpandConstants(pin->value());
    // The attribute names count from 1 (min1, max1) while the array counts from 0. An absent
    // attribute leaves -1.
    for (size_t band = 0; band < 4; ++band)
    {
        attribute.mRanges[band].mMin = integer(("min" + std::to_string(band + 1)).c_str(), -1);
        attribute.mRanges[band].mMax = integer(("max" + std::to_string(band + 1)).c_str(), -1);
    }
    return attribute;
}

std::unique_ptr<UI::SmartComponent> DeprecatedParamEQ::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const ParamEQAttribute attribute = GetParamEQAttribute(ioRequest.mNode, shared);
    return std::make_unique<DeprecatedParamEQ>(ioRequest.mTitle, attribute, params.mGenerator, params.mIds);
}

DeprecatedParamEQ::DeprecatedParamEQ(const std::string& inName, const ParamEQAttribute& inAttribute,
                                     UI::IParameterControllerGenerator* inGenerator,
                                     const std::vector<int32_t>& inIds)
    : UI::SmartComponent(inName), UI::IViewControlled(inGenerator, CheckedIds(inIds, inAttribute), this),
      mAttribute(inAttribute), mIds(inIds), mValues(kDefaults)
{
    SetClickOnPress(true);
    if (!mAttribute.mPinImage.empty() && !SetImage("pin-image", mAttribute.mPinImage, true))
        throw CException("Can't find image " + mAttribute.mPinImage + " for param-eq ",
                         "Talvesk::JuceTalveskLib::DeprecatedParamEQ::GetParamEQAttribute", __LINE__);
    // The order matters: Rebuild samples mBands and mValues, which ReadValues brings up to date.
    ReadValues();
    Rebuild();
}

size_t DeprecatedParamEQ::GainIndex(size_t inBand) { return kGain.at(inBand); }

// Rounding up makes any value above 0 count as on: 0.01 is on, 0 is off.
bool DeprecatedParamEQ::IsBandOn(size_t inBand) const { return std::ceil(mValues[kOn.at(inBand)]) > 0.0f; }

// Computed from the current size at each call rather than stored, so drawing, hit testing and path
// building share one geometry after a resize.
P::Axis DeprecatedParamEQ::GetAxis() const
{
    return P::MakeAxis(mAttribute.mMinFreq, mAttribute.mMaxFreq, mAttribute.mDrawGrid, mAttribute.mPointSize,
                       getWidth(), getHeight());
}

float DeprecatedParamEQ::BandFrequency(size_t inBand) const
{
    return P::BandFrequency(mValues[kFreq.at(inBand)], mAttribute.mMinFreq, mAttribute.mMaxFreq,
                            mAttribute.mRanges.at(inBand));
}

// An id of -1, or one without a controller, keeps the value already held, which at first is the
// default. Values and filters are refreshed together here so that they stay in step.
void DeprecatedParamEQ::ReadValues()
{
    for (size_t i = 0; i < kParamCount; ++i)
        if (const UI::IParameterController* controller = mIds[i] == -1 ? nullptr : FindParamController(mIds[i]))
            mValues[i] = controller->GetValue();
    // Integer division, so 20000 / 12 gives 1666. The check at construction guarantees a divisor
    // above 0 and a ratio of at least 2.
    const int32_t ratio = mAttribute.mMaxFreq / mAttribute.mMinFreq;
    for (size_t band = 0; band < 4; ++band)
    {
        const P::BandKind kind = band == 0 ? P::kLowShelf : band == 3 ? P::kHighShelf : P::kPeak;
        // A shelf passes 1 as a filler, since MakeBand uses Q for peaks alone.
        const float q = kQ[band] < 0 ? 1.0f : P::QValue(mValues[static_cast<size_t>(kQ[band])]);
        mBands[band] = P::MakeBand(kind, BandFrequency(band), P::GainDb(mValues[kGain[band]]), q, ratio);
    }
}

// Adding decibels equals multiplying the gains of filters in series. With no band on, the level is
// 0 dB across the range.
double DeprecatedParamEQ::LevelAt(double inFrequency) const
{
    double level = 0.0;
    for (size_t band = 0; band < 4; ++band)
        if (IsBandOn(band))
            level += mBands[band].MagnitudeDb(inFrequency);
    return level;
}

void DeprecatedParamEQ::Rebuild()
{
    // Clearing comes before the size test, so a display that has become too small keeps no
    // outdated paths.
    mCurve.clear();
    mFill.clear();
    const P::Axis axis = GetAxis();
    // A display smaller than its margins has no plot.
    if (axis.PlotWidth() <= 0 || axis.UsableHeight() <= 0)
        return;
    const auto level = [&](double inF) { return axis.Y(static_cast<float>(LevelAt(inF))); };
    const auto halfU = static_cast<float>(axis.UsableHeight()) / 2.0f;
    mCurve.startNewSubPath(static_cast<float>(axis.mLeft), level(axis.mMinFreq));
    mFill.startNewSubPath(0.0f, halfU);

    std::vector<int32_t> columns;
    // Columns run from the one after the left edge to the one before the pixel of the top
    // frequency. With mLeft at 35 and that pixel at 435, they are 36 to 434.
    const float end = axis.X(static_cast<float>(axis.mMaxFreq)) - 0.5f;
    for (int32_t i = axis.mLeft + 1; static_cast<float>(i) < end; ++i)
        columns.push_back(i);
    std::vector<float> ys(columns.size());
    // When the gains rest at 0.5, one sampled level serves for the whole width and the evaluation
    // per column is skipped. Bands 1 to 3 count only while they are on; band 0 has to rest at 0.5
    // either way, otherwise the longer branch runs.
    bool flat = mValues[kGain[0]] == 0.5f;
    for (size_t band = 1; band < 4; ++band)
        flat = flat && (!IsBandOn(band) || mValues[kGain[band]] == 0.5f);
    if (flat)
    {
        if (!columns.empty())
            std::fill(ys.begin(), ys.end(), level(axis.ColumnFrequency(columns[0])));
    }
    else
    {
        std::vector<float> raw(columns.size());
        for (size_t c = 0; c < columns.size(); ++c)
            raw[c] = level(axis.ColumnFrequency(columns[c]));
        const size_t count = raw.size();
        for (size_t c = 0; c < count; ++c)
        {
            // Smooths with a centred average over up to five columns. The window shrinks near the
            // ends so that it never reads outside raw: the first and last columns keep their own
            // value, their neighbours average three, and the rest average five. As c stays below
            // count, the unsigned subtraction cannot wrap.
            const size_t w = std::min({c, count - 1 - c, size_t(2)});
            float sum = 0.0f;
            for (size_t k = c - w; k <= c + w; ++k)
                sum += raw[k];
            ys[c] = sum / static_cast<float>(2 * w + 1);
        }
    }
    // ys.front() and ys.back() need at least one column. A plot too narrow for that leaves here
    // with just the starting points in the paths.
    if (columns.empty())
        return;
    mFill.lineTo(0.0f, ys.front());
    for (size_t c = 0; c < columns.size(); ++c)
    {
        mCurve.lineTo(static_cast<float>(columns[c]), ys[c]);
        mFill.lineTo(static_cast<float>(columns[c]), ys[c]);
    }
    // The fill runs on to the component's right edge and returns to the height it started from, so
    // the edge that closes it is a horizontal line.
    mFill.lineTo(static_cast<float>(getWidth()), ys.back());
    mFill.lineTo(static_cast<float>(getWidth()), halfU);
    mFill.closeSubPath();
}

// The id is ignored because the curve sums the bands: a change to one parameter can move each
// column.
void DeprecatedParamEQ::UpdateViewFromModel(int32_t)
{
    ReadValues();
    Rebuild();
    repaint();
}

// The paths hold pixel positions, so a new size needs a rebuild even though no parameter changed.
void DeprecatedParamEQ::LayoutChildren() { UpdateViewFromModel(-1); }

void DeprecatedParamEQ::UpdateAfterChildrenLoading()
{
    // The height at load time becomes the base for scaling strokes and pins. Until it is set it is
    // 0, and Draw then uses a scale of 1.
    mReferenceHeight = getHeight();
    const juce::Image pin = GetImage("pin-image");
    mPinHeight = pin.isValid() ? pin.getHeight() : 0;
}

bool DeprecatedParamEQ::IgnoresMouse() const { return !isEnabled() && !GetReactToMouseWhenDisabled(); }

// mouseDown and mouseUp both take their list from here, so the gestures begun are the ones ended.
// A peak's Q is included even for a left drag, because the button is not considered.
std::vector<size_t> DeprecatedParamEQ::GestureIndices(size_t inBand) const
{
    std::vector<size_t> indices{kFreq[inBand], kGain[inBand]};
    if (kQ[inBand] >= 0)
        indices.push_back(static_cast<size_t>(kQ[inBand]));
    return indices;
}

// inY has two meanings: the new normalized gain for the left button, and the offset from the
// captured Q for the right one. A right drag on a shelf writes nothing.
void DeprecatedParamEQ::SetBand(bool inRight, float inX, float inY)
{
    if (mSelected < 0)
        return;
    const auto band = static_cast<size_t>(mSelected);
    const auto write = [this](size_t inIndex, float inValue)
    {
        if (mIds[inIndex] != -1 && FindParamController(mIds[inIndex]) != nullptr)
            SetParamValue(mIds[inIndex], inValue, true);
    };
    if (!inRight)
    {
        write(kFreq[band], inX);
        write(kGain[band], inY);
    }
    else if (kQ[band] >= 0)
    {
        // Dragging up gives a negative inY and so raises Q: from a captured 0.4, an inY of -0.25
        // writes 0.65.
        write(static_cast<size_t>(kQ[band]), std::clamp(mCapturedQ - inY, 0.0f, 1.0f));
    }
}

void DeprecatedParamEQ::mouseDown(const juce::MouseEvent& inEvent)
{
    if (IgnoresMouse())
        return;
    const P::Axis axis = GetAxis();
    const auto u = static_cast<float>(axis.UsableHeight());
    const juce::Point<int> at = inEvent.getPosition();
    int32_t candidate = -1;
    float best = 0.0f;
    for (size_t band = 0; band < 4; ++band)
    {
        if (!IsBandOn(band))
            continue;
        const float dx = axis.X(BandFrequency(band)) - static_cast<float>(at.x);
        const float dy = static_cast<float>(axis.mTop) + (1.0f - mValues[kGain[band]]) * u - static_cast<float>(at.y);
        const float d = dx * dx + dy * dy;
        // Finds the nearest pin by squared distance, which avoids a square root. The strict
        // comparison lets the lower band win a tie.
        if ((candidate < 0 && d < 100000.0f) || (candidate >= 0 && d < best))
        {
            candidate = static_cast<int32_t>(band);
            best = d;
        }
    }
    // This limit is compared with a squared distance: a point size of 10 gives 30, a reach of
    // about 5.5 pixels. With a pin image the reach is half its scaled height: a 40 pixel pin at
    // half the reference height has radius 10 and limit 100.
    float limit = 3.0f * static_cast<float>(mAttribute.mPointSize);
    if (mPinHeight > 0 && mReferenceHeight > 0)
    {
        const float radius = static_cast<float>(mPinHeight) * 0.5f * static_cast<float>(getHeight()) /
                             static_cast<float>(mReferenceHeight);
        limit = static_cast<float>(static_cast<int32_t>(radius * radius));
    }
    if (candidate >= 0 && best <= limit && u > 0.0f)
    {
        // The selection must be set before SetBand, which returns at once without one, and the
        // gestures must begin before the first value is written.
        mSelected = candidate;
        const auto band = static_cast<size_t>(candidate);
        for (size_t index : GestureIndices(band))
            if (mIds[index] != -1)
                if (UI::IParameterController* controller = FindParamController(mIds[index]))
                    controller->BeginGesture();
        // Q is remembered at the press so that a right drag is measured from a fixed start and
        // does not add up from event to event.
        if (kQ[band] >= 0)
            mCapturedQ = mValues[static_cast<size_t>(kQ[band])];
        const bool right = inEvent.mods.isRightButtonDown();
        const float fx = std::clamp(P::NormalizedFromX(static_cast<float>(at.x), axis, mAttribute.mRanges[band]), 0.0f, 1.0f);
        // A right press passes an offset of 0, which writes the captured Q back unchanged. A left
        // press moves the pin to the mouse at once.
        const float fy = right ? 0.0f : std::clamp(1.0f - (static_cast<float>(at.y) - static_cast<float>(axis.mTop)) / u, 0.0f, 1.0f);
        SetBand(right, fx, fy);
        UpdateViewFromModel(-1);
    }
    SmartComponent::mouseDown(inEvent);
}

void DeprecatedParamEQ::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (IgnoresMouse())
        return;
    if (mSelected >= 0)
    {
        const P::Axis axis = GetAxis();
        const auto u = static_cast<float>(axis.UsableHeight());
        const auto band = static_cast<size_t>(mSelected);
        const juce::Point<int> at = inEvent.getPosition();
        const bool right = inEvent.mods.isRightButtonDown();
        const float fx = std::clamp(P::NormalizedFromX(static_cast<float>(at.x), axis, mAttribute.mRanges[band]), 0.0f, 1.0f);
        // The right drag uses the whole distance since the press as a fraction of the plot height:
        // 50 pixels up in a plot of 200 gives -0.25.
        const float fy = right ? std::clamp(std::round(inEvent.position.y - inEvent.mouseDownPosition.y) / u, -1.0f, 1.0f)
                               : std::clamp(1.0f - (static_cast<float>(at.y) - static_cast<float>(axis.mTop)) / u, 0.0f, 1.0f);
        SetBand(right, fx, fy);
        UpdateViewFromModel(-1);
    }
    SmartComponent::mouseDrag(inEvent);
}

void DeprecatedParamEQ::mouseUp(const juce::MouseEvent& inEvent)
{
    if (IgnoresMouse())
        return;
    if (mSelected >= 0)
    {
        for (size_t index : GestureIndices(static_cast<size_t>(mSelected)))
            if (mIds[index] != -1)
                if (UI::IParameterController* controller = FindParamController(mIds[index]))
                    controller->EndGesture();
        // Dropped only after the gestures have ended, because the list of indices depends on the
        // selected band. Later drags then edit nothing until a pin is hit again.
        mSelected = -1;
    }
    SmartComponent::mouseUp(inEvent);
}

void DeprecatedParamEQ::Draw(juce::Graphics& ioGraphics)
{
    const P::Axis axis = GetAxis();
    if (axis.PlotWidth() <= 0 || axis.UsableHeight() <= 0)
        return;
    const juce::Colour colour(mAttribute.mColour);
    const juce::Colour gridColour = colour.withAlpha(static_cast<juce::uint8>(128));
    const int h = getHeight();
    const float scale = mReferenceHeight > 0 ? static_cast<float>(h) / static_cast<float>(mReferenceHeight) : 1.0f;
    const float right = axis.X(static_cast<float>(axis.mMaxFreq));
    if (mAttribute.mDrawGrid)
    {
        ioGraphics.setFont(juce::Font(8.0f));
        const int lw = axis.mLeft - 2;
        const int c = lw / 2;
        const int m = mAttribute.mFreqLines;
        for (int i = 0; i <= m; ++i)
        {
            // Lines are evenly spaced in the logarithm of frequency. For 12 to 20000 with 11 steps
            // the ratio is 1666, so step 1 lies at about 23.5 Hz. CheckAttributes keeps m at 1 or
            // more, so the division holds.
            const float f = static_cast<float>(axis.mMinFreq) *
                            std::pow(10.0f, static_cast<float>(i) * std::log10(static_cast<float>(axis.Ratio())) / static_cast<float>(m));
            const float t = axis.X(f);
            ioGraphics.setColour(colour);
            // Both ends get a label but no line, since the frame drawn further down marks them.
            // The last label prints mMaxFreq itself: with the integer ratio, f would end at 12 *
            // 1666 = 19992 and read 19.9K instead of 20K.
            if (i == 0)
                ioGraphics.drawText(P::Label(f) + "Hz", static_cast<int>(t - static_cast<float>(c)), h - 8, lw, 8,
                                    juce::Justification::centred);
            else if (i < m)
            {
                ioGraphics.setColour(gridColour);
                ioGraphics.drawLine(t, static_cast<float>(axis.mTop), t, static_cast<float>(h - axis.mBottom));
                ioGraphics.setColour(colour);
                ioGraphics.drawText(P::Label(f), static_cast<int>(t - 3.0f - static_cast<float>(c)), h - 8, lw, 8,
                                    juce::Justification::centred);
            }
            else
                ioGraphics.drawText(P::Label(static_cast<float>(axis.mMaxFreq)), static_cast<int>(t) - c - 12, h - 8,
                                    axis.mRight + lw, 8, juce::Justification::centred);
        }
        // Gives 2n + 1 levels symmetric about 0 dB, so n = 2 yields five labels and three inner
        // lines. The 0 dB line has the full colour, the others the half-transparent one.
        const int n = mAttribute.mDbLines;
        for (int i = -n; i <= n; ++i)
        {
            const float level = P::kLevelSpan * static_cast<float>(i) / static_cast<float>(n);
            const float y = std::floor(axis.Y(level, false));
            if (i > -n && i < n)
            {
                ioGraphics.setColour(i == 0 ? colour : gridColour);
                ioGraphics.drawLine(static_cast<float>(axis.mLeft), y, std::trunc(right - 0.5f), y);
            }
            ioGraphics.setColour(colour);
            ioGraphics.drawText(P::Label(level) + " db", 0, static_cast<int>(y) - 4, axis.mLeft - 4, 8,
                                juce::Justification::centred);
        }
        ioGraphics.setColour(colour);
        ioGraphics.drawRoundedRectangle(static_cast<float>(axis.mLeft), static_cast<float>(axis.mTop),
                                        right - static_cast<float>(axis.mLeft) - 1.5f,
                                        static_cast<float>(axis.UsableHeight() - 1), 4.0f, 2.0f);
    }
    ioGraphics.setColour(colour);
    // The glow needs a BaseLookAndFeel; under another look and feel the cast gives null and the
    // curve is stroked plainly.
    auto* glowing = dynamic_cast<BaseLookAndFeel*>(&getLookAndFeel());
    if (mAttribute.mDrawGlow && glowing != nullptr)
        glowing->StrokePathWithGlow(ioGraphics, mCurve, 3.0f * scale, 30.0f * scale, colour);
    else
        ioGraphics.strokePath(mCurve, juce::PathStrokeType(3.0f * scale, juce::PathStrokeType::mitered,
                                                           juce::PathStrokeType::butt));
    const juce::Colour fill = std::as_const(*this).GetForeground().GetColour();
    // Half the foreground's opacity, rounded: 255 becomes 128.
    const auto halfAlpha = static_cast<juce::uint8>(std::min(255, static_cast<int>(std::lround(fill.getAlpha() / 2.0))));
    // The gradient runs from three quarters of the height up to one quarter and is fully
    // transparent halfway. The fill therefore fades out around the middle and grows stronger
    // towards large boosts and cuts.
    juce::ColourGradient gradient(fill.withAlpha(halfAlpha), 0.0f, 0.75f * static_cast<float>(h), fill.withAlpha(halfAlpha),
                                  0.0f, 0.25f * static_cast<float>(h), false);
    gradient.addColour(0.5, fill.withAlpha(static_cast<juce::uint8>(0)));
    ioGraphics.setGradientFill(gradient);
    ioGraphics.fillPath(mFill);

    const int size = mAttribute.mPointSize;
    const juce::Image pin = GetImage("pin-image");
    for (size_t band = 0; band < 4; ++band)
    {
        if (!IsBandOn(band))
            continue;
        const float x = axis.X(BandFrequency(band));
        // The pin's height comes from the band's own gain, not from the summed curve, so it can
        // lie off the curve where bands overlap. mouseDown uses the same formula; keep the two
        // alike or pins will not be hit where they are seen.
        const float y = static_cast<float>(axis.mTop) +
                        std::trunc((1.0f - mValues[kGain[band]]) * static_cast<float>(axis.UsableHeight()));
        ioGraphics.setColour(colour);
        if (pin.isValid())
        {
            // The image is drawn into a square with its scaled height as the side, whatever its
            // width.
            const int s = static_cast<int>(static_cast<float>(mPinHeight) * scale);
            ioGraphics.drawImage(pin, juce::Rectangle<float>(x - static_cast<float>(s) / 2.0f, y - static_cast<float>(s) / 2.0f,
                                                             static_cast<float>(s), static_cast<float>(s)));
            // A band with an image gets neither the dot nor the number below it.
            continue;
        }
        ioGraphics.fillEllipse(x - static_cast<float>(size) / 2.0f, y - static_cast<float>(size) / 2.0f,
                               static_cast<float>(size), static_cast<float>(size));
        ioGraphics.drawText(std::to_string(band + 1), static_cast<int>(x) - size / 2, static_cast<int>(y) + size / 2 + 2,
                            size, 10, juce::Justification::centred, true);
    }
}
} // namespace Talvesk::JuceTalveskLib::Widgets
