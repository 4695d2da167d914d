/*
 * Draws the visible part of a scale from 0 to a maximum value and lets the mouse pan and zoom it.
 * The window is a start and an end as fractions of the scale. Press records where a drag began;
 * DragTo turns each further mouse step into a pan or a zoom through the two free window functions,
 * then sends the result on the signal and repaints. Slots change the window or the maximum from
 * outside, and Draw derives its tick spacing from both.
 */
#include "jucetalvesklib/src/widgets/ZoomRuler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
ZoomWindow PanZoomWindow(ZoomWindow inWindow, int32_t inDx, int32_t inWidth)
{
    if (inWidth <= 0)
        return inWindow;
    // Pixels become a share of the visible window, so a pan follows the mouse at any zoom: 50
    // pixels on a ruler 100 wide move the window 0.25 to 0.75 by 0.25, giving 0.5 to 1.0.
    double shift = static_cast<double>(inDx) / static_cast<double>(inWidth) * (inWindow.mEnd - inWindow.mStart);
    // Limiting the shift rather than the two ends keeps the window's width when it meets either
    // end of the scale.
    shift = std::min(shift, 1.0 - inWindow.mEnd);
    shift = std::max(shift, -inWindow.mStart);
    return {inWindow.mStart + shift, inWindow.mEnd + shift};
}

ZoomWindow ZoomAroundAnchor(ZoomWindow inWindow, int32_t inDy, double inAnchor, double inMinWidth)
{
    const double factor = 1.0 + 0.01 * static_cast<double>(inDy);
    if (factor <= 0.0)
        return inWindow;
    const double w = inWindow.mEnd - inWindow.mStart;
    const double p = inWindow.mStart + w * inAnchor;
    // The anchor point p keeps its place in the window: zooming 0 to 1 by 100 pixels around 0.5
    // gives factor 2 and 0.25 to 0.75. The minimum width is split in the anchor's proportion, so
    // the two floors add up to inMinWidth.
    double start = p - std::max(w * inAnchor / factor, inMinWidth * inAnchor);
    if (start <= 0.0)
        start = 0.0;
    double end = p + std::max((inWindow.mEnd - p) / factor, (1.0 - inAnchor) * inMinWidth);
    if (end >= 1.0)
        end = 1.0;
    return {start, end};
}

RulerSteps ChooseRulerSteps(float inLabelWidth, float inPixelsPerUnit)
{
    static constexpr std::array<float, 10> kSteps{0.125f, 0.25f, 0.5f, 1.0f, 5.0f, 10.0f, 20.0f, 100.0f, 500.0f, 1000.0f};
    RulerSteps steps;
    // The first step that fits a label into two ticks wins. For a label 40 wide, 30 pixels a unit
    // give step 1, labels at multiples of 5 and crowded ticks; 10 pixels a unit give step 5, where
    // the 50 pixels between ticks hold a label at each.
    for (size_t i = 0; i < kSteps.size(); ++i)
        if (inLabelWidth < 2.0f * kSteps[i] * inPixelsPerUnit)
        {
            steps.mMinor = kSteps[i];
            steps.mLabel = i + 1 < kSteps.size() ? kSteps[i + 1] : 1000.0f;
            break;
        }
    steps.mCrowded = inLabelWidth > steps.mMinor * inPixelsPerUnit;
    return steps;
}

std::string RulerLabel(float inValue)
{
    char text[16];
    const char* format = std::floor(inValue) == inValue ? "%.f" : std::fmod(inValue, 0.25f) == 0.0f ? "%.2f" : "%.3f";
    std::snprintf(text, sizeof(text), format, static_cast<double>(inValue));
    return text;
}

namespace
{
// A number attribute over the builder's constants, at most the largest double.
double RulerNumberAttribute(std::string_view inName, const rapidxml::xml_node<char>* inNode,
                            const rapidxml::xml_node<char>* inStyle, double inDefault,
                            const ExpressionVariables& inConstants)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, inNode, inStyle);
    if (attribute == nullptr)
        return inDefault;
    const double value = ArithmeticExpression::Evaluate(std::string(attribute->value(), attribute->value_size()),
                                                        inConstants);
    // NaN fails every comparison, so it needs its own test; negative values pass.
    if (std::isnan(value) || value > std::numeric_limits<double>::max())
    {
        char text[512];
        std::snprintf(text, sizeof(text), "attribute %.*s too big: %f (max %f)", static_cast<int>(inName.size()),
                      inName.data(), value, std::numeric_limits<double>::max());
        THROW_EXCEPTION(text);
    }
    return value;
}
} // namespace

ZoomRuler::ZoomRuler(const std::string& inName) : SmartComponent(inName)
{
    RegisterSignal("ZoomChanged", &mZoomChangedSignal);
    RegisterSlot<void()>("ResetZoom", [this] {
        Reset();
        repaint();
    });
    // Takes the size before the start, the order the signal uses, and sends no ZoomChanged itself,
    // so a view that reports its own window gets no echo.
    RegisterSlot<void(double, double)>("NewZoom", [this](double inSize, double inStart) {
        mZoomStart = inStart;
        mZoomEnd = inStart + inSize;
        mZoomAnchor = 0.0;
        repaint();
    });
    RegisterSlot<void(double)>("SetMaxValue", [this](double inValue) { SetMaxValue(static_cast<float>(inValue)); });
    RegisterSlot<void(int)>("SetMaxValueInt", [this](int inValue) { SetMaxValue(static_cast<float>(inValue)); });
}

std::unique_ptr<DeclarativeUI::SmartComponent> ZoomRuler::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto ruler = std::make_unique<ZoomRuler>(ioRequest.mTitle);
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* node = &ioRequest.mNode;
    const auto* style = shared.GetStyleNode(node);
    const ExpressionVariables constants(shared.mDoubleConstants);
    ruler->SetMaxValue(static_cast<float>(RulerNumberAttribute("max-value", node, style, 10.0, constants)));
    const double factor = RulerNumberAttribute("max-zoom-factor", node, style, 512.0, constants);
    // The factor becomes the narrowest window: 512 allows 1/512 of the scale. A factor of zero or
    // less gives 1.0, the whole scale.
    ruler->SetMinZoomWidth(factor > 0.0 ? 1.0 / factor : 1.0);
    ruler->SetDisplayMouse(XMLUtils::GetIntAttributeWithVariables("display-mouse", node, style, 0, constants,
                                                                  INT32_MAX) != 0);
    return ruler;
}

void ZoomRuler::SetMaxValue(float inValue)
{
    mMaxValue = inValue;
    repaint();
}

void ZoomRuler::EmitZoom()
{
    mZoomChangedSignal(static_cast<double>(static_cast<float>(mZoomEnd - mZoomStart)),
                       static_cast<double>(static_cast<float>(mZoomStart)));
}

void ZoomRuler::Reset()
{
    mZoomStart = 0.0;
    mZoomEnd = 1.0;
    EmitZoom();
}

void ZoomRuler::Press(juce::Point<int> inPosition)
{
    mLastMouseX = inPosition.x;
    mLastMouseY = inPosition.y;
    // The fraction stays fixed for the whole drag: a press at 30 on a ruler 120 wide anchors
    // zooming at 0.25.
    mZoomAnchor = getWidth() > 0 ? static_cast<double>(inPosition.x) / static_cast<double>(getWidth()) : 0.0;
}

void ZoomRuler::DragTo(juce::Point<int> inPosition)
{
    // The signs make the scale follow the hand: a drag to the right gives a negative dx and moves
    // the window towards the start, and a drag down gives a positive dy and zooms in.
    const int32_t dx = mLastMouseX - inPosition.x;
    const int32_t dy = inPosition.y - mLastMouseY;
    mLastMouseX = inPosition.x;
    mLastMouseY = inPosition.y;
    ZoomWindow window{mZoomStart, mZoomEnd};
    if (std::abs(dx) > std::abs(dy))
        window = PanZoomWindow(window, dx, getWidth());
    else
    {
        // An upward jump of 100 pixels or more would make the factor zero or negative. The step is
        // dropped without a signal, but the stored position has moved on, so the next step is
        // measured from here.
        if (1.0 + 0.01 * static_cast<double>(dy) <= 0.0)
            return;
        window = ZoomAroundAnchor(window, dy, mZoomAnchor, mMinZoomWidth);
    }
    mZoomStart = window.mStart;
    mZoomEnd = window.mEnd;
    EmitZoom();
    repaint();
}

void ZoomRuler::mouseDown(const juce::MouseEvent& inEvent)
{
    Press(inEvent.getPosition());
    if (!mDisplayMouse)
        inEvent.source.enableUnboundedMouseMovement(true);
}

void ZoomRuler::mouseDrag(const juce::MouseEvent& inEvent)
{
    DragTo(inEvent.getPosition());
}

void ZoomRuler::mouseUp(const juce::MouseEvent& inEvent)
{
    if (!mDisplayMouse)
        RestoreMousePositionAfterDrag(inEvent);
}

void ZoomRuler::mouseDoubleClick(const juce::MouseEvent&)
{
    Reset();
    repaint();
}

void ZoomRuler::UpdateAfterChildrenLoading()
{
    Reset();
    repaint();
}

void ZoomRuler::InitAfterAllGUILoaded(DeclarativeUI::SShared&)
{
    EmitZoom();
    repaint();
}

void ZoomRuler::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    repaint();
}

void ZoomRuler::Draw(juce::Graphics& ioGraphics)
{
    const int w = getWidth();
    const int h = getHeight();
    ADrawable& drawable = GetCurrentDrawable();
    ioGraphics.setColour(std::as_const(drawable).GetBackground().GetColour());
    ioGraphics.fillRect(0, 0, w, h);
    if (mMaxValue == 0.0f || mZoomStart == mZoomEnd)
        return;
    ioGraphics.setColour(std::as_const(drawable).GetForeground().GetColour());
    const juce::Font font = drawable.GetTextDrawable().GetFont();
    ioGraphics.setFont(font);
    // With 800 pixels, a window of 0.25 to 0.75 and a maximum of 10 this is 160 pixels a unit, so
    // value 3 lands at x 80.
    const float pxPerUnit = static_cast<float>(w) / (static_cast<float>(mZoomEnd - mZoomStart) * mMaxValue);
    if (!std::isfinite(pxPerUnit))
        return;
    const int q = h / 4;
    const int labelHeight = static_cast<int>(1.5f * font.getHeight());
    char widest[64];
    // Six decimals make this text longer than the labels drawn, so the measured width leaves a
    // margin.
    std::snprintf(widest, sizeof(widest), "%f", static_cast<double>(mMaxValue + 0.25f));
    const int labelWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(widest)));
    const RulerSteps steps = ChooseRulerSteps(static_cast<float>(labelWidth), pxPerUnit);
    const float lo = mMaxValue * static_cast<float>(mZoomStart);
    const float hi = mMaxValue * static_cast<float>(mZoomEnd);
    const float last = std::ceil(hi);
    // A window of absurd extent would never end.
    int guard = 0;
    for (float d = std::floor(lo); d <= last && guard < 100000; d += steps.mMinor, ++guard)
    {
        // The loop runs from the whole number below the window to the one above it, so ticks
        // outside are skipped here.
        if (d < lo || d > hi)
            continue;
        const int x = static_cast<int>((d - lo) * pxPerUnit);
        int length = q;
        if (steps.mCrowded && std::fmod(d, steps.mLabel) != 0.0f)
            length = static_cast<int>(0.6f * static_cast<float>(q));
        else
            ioGraphics.drawFittedText(RulerLabel(d), x - labelWidth / 2, q, labelWidth, std::min(h - q, labelHeight),
                                      juce::Justification::centred, 1);
        if (length > 0)
            ioGraphics.fillRect(x, 0, 1, length);
    }
}

bool RegisterZoomRulerCreator()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"zoomruler", {}, 0, &ZoomRuler::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
