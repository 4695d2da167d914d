/*
 * Draws a slider as a single quadratic curve whose bend shows the main parameter's value. The
 * attribute rows supply defaults, table entries and XML values for direction, margin and line
 * width. The path is computed afresh for each draw from the component's size, scale factor and
 * controller value, so no geometry is cached. The mouse cursor is refreshed after loading and
 * whenever the enabled state changes.
 */
#include "jucetalvesklib/src/widgets/sliders/views/CurveSlopeSlider.h"

#include <algorithm>
#include <cfloat>
#include <utility>

#include "basictools/xml/XMLUtils.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
const UI::AttributeRows<CurveSlopeSlider>& CurveSlopeRows()
{
    using C = CurveSlopeSlider;
    using namespace SliderViewVocabulary;
    using UI::Row;
    static const UI::AttributeRows<C> rows = {
        Row(kRisingAttributeName, &C::mRising, true),
        Row(kMarginAttributeName, &C::mMargin, 6.0f),
        Row(kCurveSizeAttributeName, &C::mCurveSize, 4.0f),
    };
    return rows;
}
} // namespace

CurveSlopeSlider::CurveSlopeSlider(const std::string& inName, const ISliderAttribute& inAttributes,
                                   UI::IParameterControllerGenerator* inGenerator,
                                   const std::vector<int32_t>& inParamIds)
    : ISlider(inName, inAttributes, inGenerator, inParamIds)
{
    UI::ResetRows(CurveSlopeRows(), *this);
}

const UI::AttributesTable& CurveSlopeSlider::GetAttributes() const
{
    // Built once, by the first instance asked, and shared by the rest; the captured pointer is
    // used only during that build. The qualified base call matters: a virtual one would re-enter
    // this function while the table is being initialized.
    static const UI::AttributesTable table = [this]
    {
        UI::AttributesTable t("curveslopeslider", ISlider::GetAttributes());
        UI::AddRows(CurveSlopeRows(), t);
        return t;
    }();
    return table;
}

void CurveSlopeSlider::InitViewFromXML(const Node* inNode, UI::SShared& ioShared)
{
    UI::ApplyRows(CurveSlopeRows(), UI::RowSource(inNode, ioShared), *this);
    // Must follow ApplyRows, which reads the direction. GetCurve uses both flags together to place
    // the bend.
    mReverse = mRising;
}

void CurveSlopeSlider::UpdateCursor()
{
    setMouseCursor(TakesMouseInput() ? juce::MouseCursor::UpDownResizeCursor
                                     : juce::MouseCursor::NormalCursor);
}

void CurveSlopeSlider::UpdateAfterChildrenLoading()
{
    UpdateCursor();
}

void CurveSlopeSlider::enablementChanged()
{
    UpdateCursor();
    SmartComponent::enablementChanged();
}

juce::Path CurveSlopeSlider::GetCurve() const
{
    const float z = GetScaleFactor();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // The side of the largest centred square inside the margins. At scale 1 and margin 6, a 100 by
    // 60 component gives 48, with its corner at x 26 and y 6.
    const float e = std::min(width, height) - z * mMargin * 2.0f;
    const float x0 = (width - e) / 2.0f;
    const float y0 = (height - e) / 2.0f;
    const UI::IParameterController* controller = FindParamController(GetMainParamId());
    // Without a controller the curve is drawn as for value 0.
    const float v = controller != nullptr ? controller->GetNormalizedValue() : 0.0f;
    juce::Path path;
    if (mRising)
    {
        // Runs from bottom left to top right, with the control point on the other diagonal. When
        // mReverse is set, o equals v: 0 pulls the curve to the top left, 0.5 makes it straight
        // and 1 pulls it to the bottom right.
        float o = 1.0f - v;
        if (mReverse)
            o = 1.0f - o;
        path.startNewSubPath(x0, y0 + e);
        path.quadraticTo(x0 + e * o, y0 + e * o, x0 + e, y0);
    }
    else
    {
        // Runs from top left to bottom right. Without mReverse, 0 pulls the curve to the bottom
        // left and 1 to the top right, with a straight line again at 0.5.
        const float o = mReverse ? 1.0f - v : v;
        path.startNewSubPath(x0, y0);
        path.quadraticTo(x0 + e * o, y0 + e * (1.0f - o), x0 + e, y0 + e);
    }
    return path;
}

void CurveSlopeSlider::Draw(juce::Graphics& ioGraphics)
{
    // The base drawing comes first so that the curve lies on top of it.
    SmartComponent::Draw(ioGraphics);
    ioGraphics.setColour(std::as_const(*this).GetTextDrawable().GetTextColour());
    ioGraphics.strokePath(GetCurve(),
                          juce::PathStrokeType(GetScaleFactor() * mCurveSize,
                                               juce::PathStrokeType::curved,
                                               juce::PathStrokeType::butt));
}
} // namespace Talvesk::JuceTalveskLib
