/*
 * Draws a start and a stop handle over a child component, greys out what lies outside them, and
 * edits the two bound parameters by mouse. Create reads the XML element and builds the widget,
 * whose constructor first brings the stored values into order. The child is looked up by name once
 * children are loaded, and its bounds then define the pixel span that values 0 to 1 map onto, both
 * for drawing and for dragging. Handle positions are not cached: drawing and hit tests read the
 * parameters again through Value, and changes go out through Write. Optional split parameters push
 * their value into the matching handle.
 */
#include "jucetalvesklib/src/widgets/keyboards/RangeSelector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/curves/IDrawableComponent.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

namespace
{
constexpr float kShadeAlpha = 128.0f / 255.0f;
// Height in pixels of the strip at the top where a handle can be grabbed; it equals the height of
// the triangle marker.
constexpr int32_t kHandleGrabHeight = 10;

// Lists the parameters the base class is to bind. An id of 0 means the split parameter was not
// given, so it is left out, while start and stop go in unconditionally.
std::vector<int32_t> IdList(const RangeSelector::Params& inParams)
{
    std::vector<int32_t> ids = {inParams.mStart, inParams.mStop};
    if (inParams.mSplitStop != 0)
        ids.push_back(inParams.mSplitStop);
    if (inParams.mSplitStart != 0)
        ids.push_back(inParams.mSplitStart);
    return ids;
}

std::string SixDecimals(float inValue)
{
    // The longest float printed with %f needs 48 characters (sign, 39 digits, point, 6 decimals,
    // terminator), so 64 cannot truncate.
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(inValue));
    return text;
}
} // namespace

std::unique_ptr<UI::SmartComponent> RangeSelector::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    bool internal = false;
    if (const auto* flag = node.first_attribute("internal"))
        internal = std::atoi(flag->value()) > 0;
    // Reads an attribute with its constants resolved; an absent attribute gives an empty string.
    const auto text = [&](const char* inName) -> std::string
    {
        const auto* attribute = node.first_attribute(inName);
        return attribute == nullptr ? std::string()
                                    : shared.ResolveConstants(
                                          std::string(attribute->value(), attribute->value_size()));
    };
    // Turns an attribute into a parameter id. A missing required one throws; a missing optional
    // one gives 0, which the rest of the class tests as "no split parameter".
    const auto param = [&](const char* inName, bool inRequired) -> int32_t
    {
        if (node.first_attribute(inName) == nullptr)
        {
            if (inRequired)
                THROW_EXCEPTION("Attribute (" << inName << ") required not defined");
            return 0;
        }
        return UI::ResolveParamId(ioRequest.mTitle, shared, text(inName), internal);
    };
    Params params;
    params.mStart = param("param-id-start", true);
    params.mStop = param("param-id-stop", true);
    params.mSplitStop = param("split-param-stop", false);
    params.mSplitStart = param("split-param-start", false);

    // Images come from the image manager's cache only; an unknown path gives an empty image.
    std::vector<juce::Image> images;
    for (const char* role : {"selector-img-path1", "selector-img-path2"})
        if (node.first_attribute(role) != nullptr)
        {
            auto* manager = TalveskImageManager::GetInstance();
            images.push_back(manager != nullptr ? manager->GetImage(text(role)) : juce::Image());
        }

    auto selector = std::make_unique<RangeSelector>(ioRequest.mTitle, shared.mControllerGenerator,
                                                    params, std::move(images));
    if (const auto* colour = node.first_attribute("selector-color"))
        selector->SetMarkerColour(AColour::GetColourFromAttribute(colour, shared));
    return selector;
}

RangeSelector::RangeSelector(const std::string& inName,
                             UI::IParameterControllerGenerator* inGenerator, const Params& inParams,
                             std::vector<juce::Image> inHandleImages)
    : SmartComponent(inName), IViewControlled(inGenerator, IdList(inParams), this),
      mParams(inParams), mHandleImages(std::move(inHandleImages))
{
    // Needs the parameter bindings, which the IViewControlled base has already been given at this
    // point.
    RepairStoredValues();
}

RangeSelector::~RangeSelector()
{
    // The child holds a plain pointer to this listener, so it must be removed before this object
    // goes away.
    if (mChild != nullptr)
        mChild->removeMouseListener(this);
}

// Enforces 0 <= start <= stop <= 1 on the stored values. Clamping comes before the comparison so
// that NaN cannot slip through it: start 1.2 and stop 0.4 become 1.0 and 0.4, then are swapped to
// 0.4 and 1.0.
void RangeSelector::RepairStoredValues()
{
    float start = Value(mParams.mStart);
    float stop = Value(mParams.mStop);
    const auto clampLogged = [this](int32_t inId, float& ioValue)
    {
        // NaN is handled apart because std::clamp would return it unchanged. It also differs from
        // its replacement 0 in the next test, so it is reported as repaired.
        const float repaired = std::isnan(ioValue) ? 0.0f : std::clamp(ioValue, 0.0f, 1.0f);
        if (repaired == ioValue)
            return false;
        TLOG_AT("gui", eLogError,
                getName() << ": Param Value should be normalized " << SixDecimals(ioValue)
                          << ", param " << static_cast<uint32_t>(inId) << " set to "
                          << SixDecimals(repaired));
        ioValue = repaired;
        return true;
    };
    const bool startChanged = clampLogged(mParams.mStart, start);
    const bool stopChanged = clampLogged(mParams.mStop, stop);
    if (stop < start)
    {
        TLOG_AT("gui", eLogError,
                getName() << ": Value param " << static_cast<uint32_t>(mParams.mStop)
                          << " is lower than value param " << static_cast<uint32_t>(mParams.mStart)
                          << ", values swapped");
        std::swap(start, stop);
        Write(mParams.mStart, start);
        Write(mParams.mStop, stop);
        // The swap has written both parameters, clamped values included, so the single writes
        // below are not needed.
        return;
    }
    if (startChanged)
        Write(mParams.mStart, start);
    if (stopChanged)
        Write(mParams.mStop, stop);
}

float RangeSelector::Value(int32_t inParamId) const
{
    const UI::IParameterController* controller = FindParamController(inParamId);
    return controller != nullptr ? controller->GetValue() : 0.0f;
}

// Wraps each write in its own gesture, so one mouse drag produces a begin and end pair per
// movement. An id without a controller is ignored.
void RangeSelector::Write(int32_t inParamId, float inValue)
{
    UI::IParameterController* controller = FindParamController(inParamId);
    if (controller == nullptr)
        return;
    controller->BeginGesture();
    SetParamValue(inParamId, inValue, false);
    controller->EndGesture();
}

void RangeSelector::UpdateAfterChildrenLoading()
{
    mChild = GetChild(getName().toStdString() + "_Child", false);
    if (mChild == nullptr)
        THROW_EXCEPTION("Midi Zone should have a keyboard child name " << getName() << "_Child");
    // The flag asks for events from nested components of the child too. Such events carry the
    // coordinates of the component they hit, which is why the mouse handlers convert them first.
    mChild->addMouseListener(this, true);
}

void RangeSelector::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    // Reference width for scaling the grab tolerance; at least 1 because LayoutChildren divides by
    // it.
    mInitialWidth = std::max(getWidth(), 1);
}

void RangeSelector::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Ten pixels at the reference width, scaled with the widget: loaded at 300 wide and resized to
    // 600, the tolerance becomes 20.
    mGrabTolerance = static_cast<float>(getWidth()) * 10.0f / static_cast<float>(mInitialWidth);
}

// Maps a handle's value to an x in this widget, handle 0 being start and any other stop. With a
// child at x 5 and 101 wide, 0.5 gives 100 * 0.5 + 5 = 55. The width less one keeps value 1 on the
// child's last pixel column; mouseDrag uses the inverse and must change with it.
int32_t RangeSelector::HandleX(int32_t inHandle) const
{
    if (mChild == nullptr)
        return 0;
    const juce::Rectangle<int> child = mChild->getBounds();
    const float value = Value(inHandle == 0 ? mParams.mStart : mParams.mStop);
    return static_cast<int32_t>(static_cast<float>(child.getWidth() - 1) * value +
                                static_cast<float>(child.getX()));
}

void RangeSelector::DrawOverChildren(juce::Graphics& ioGraphics)
{
    // The base draws first so that shade and handles end up on top.
    SmartComponent::DrawOverChildren(ioGraphics);
    if (mChild == nullptr)
        return;
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    const int32_t x0 = HandleX(0);
    const int32_t x1 = HandleX(1);
    ioGraphics.setColour(juce::Colour(0xFF555555u).withAlpha(kShadeAlpha));
    ioGraphics.fillRect(0, 0, x0, h);
    ioGraphics.fillRect(x1, 0, w - x1, h);
    for (int32_t i = 0; i < 2; ++i)
    {
        const int32_t x = i == 0 ? x0 : x1;
        if (static_cast<size_t>(i) < mHandleImages.size())
        {
            const juce::Image& image = mHandleImages[static_cast<size_t>(i)];
            // An image that failed to load leaves its handle undrawn; the triangle is used only
            // when the list has no entry for the handle.
            if (!image.isValid())
                continue;
            const int32_t iw = image.getWidth();
            // The stop handle's image ends at the handle.
            const int32_t m = i == 1 ? x - iw : x;
            // Keeps the image within the widget: 20 wide in a widget of 200, a start handle at 195
            // is drawn at 180. The inner max keeps the clamp bounds ordered when the image is
            // wider than the widget. The image is stretched to the full height.
            ioGraphics.drawImage(image, std::clamp(m, 0, std::max(w - iw, 0)), 0, iw, h, 0, 0, iw,
                                 image.getHeight());
            continue;
        }
        ioGraphics.setColour(mMarkerColour);
        juce::Path marker;
        marker.addTriangle(static_cast<float>(x - 7), 0.0f, static_cast<float>(x + 7), 0.0f,
                           static_cast<float>(x), 10.0f);
        ioGraphics.fillPath(marker);
        if (h > 0)
            ioGraphics.fillRect(x, 0, 1, h);
    }
}

void RangeSelector::mouseDown(const juce::MouseEvent& inEvent)
{
    const juce::MouseEvent event = inEvent.getEventRelativeTo(this);
    mDragging = false;
    // Start is tested first and ends the loop, so it wins where both handles overlap. Dragging it
    // right from there still works, since mouseDrag switches to stop once the position passes it.
    for (int32_t i = 0; i < 2 && !mDragging; ++i)
        if (std::abs(static_cast<float>(event.x - HandleX(i))) < mGrabTolerance &&
            event.y <= kHandleGrabHeight)
        {
            mDraggedParamId = i == 0 ? mParams.mStart : mParams.mStop;
            mDragging = true;
            // A curve editor under the handle must not draw with this drag.
            if (auto* curve = dynamic_cast<IDrawableComponent*>(mChild))
                curve->SetDrawingEnabled(false);
        }
}

void RangeSelector::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (mDragging && mChild != nullptr)
    {
        const juce::MouseEvent event = inEvent.getEventRelativeTo(this);
        const juce::Rectangle<int> child = mChild->getBounds();
        // Inverse of HandleX. The division is in floating point, so a child one pixel wide gives
        // infinity or NaN instead of trapping; the next line turns those into a value from 0 to 1.
        float b = static_cast<float>(static_cast<double>(event.x - child.getX()) /
                                     static_cast<double>(child.getWidth() - 1));
        b = std::isnan(b) ? 0.0f : std::clamp(b, 0.0f, 1.0f);
        // The handles never cross: passing the other handle carries it along.
        if (mDraggedParamId == mParams.mStart && b > Value(mParams.mStop))
            mDraggedParamId = mParams.mStop;
        else if (mDraggedParamId == mParams.mStop && b < Value(mParams.mStart))
            mDraggedParamId = mParams.mStart;
        TLOG("gui", eLogNotice,
             "Drag (" << getName() << ": val = " << b << " for param " << mDraggedParamId);
        // Uses the id chosen above. With start 0.2 and stop 0.6, dragging start to 0.7 writes 0.7
        // to stop and leaves start at its last written value.
        Write(mDraggedParamId, b);
    }
    RepaintPaintingBounds();
}

// Drawing is enabled again on each release, even if no handle was grabbed. The cast gives null for
// a missing child or one that is not a curve editor.
void RangeSelector::mouseUp(const juce::MouseEvent&)
{
    mDragging = false;
    if (auto* curve = dynamic_cast<IDrawableComponent*>(mChild))
        curve->SetDrawingEnabled(true);
}

// Copies a changed split parameter into its handle, one way only: dragging a handle does not write
// the split parameter. The dragged id follows as well, so a drag in progress continues with that
// handle.
void RangeSelector::UpdateViewFromModel(int32_t inParamId)
{
    if (mParams.mSplitStop != 0 && inParamId == mParams.mSplitStop)
    {
        mDraggedParamId = mParams.mStop;
        Write(mParams.mStop, Value(mParams.mSplitStop));
    }
    else if (mParams.mSplitStart != 0 && inParamId == mParams.mSplitStart)
    {
        mDraggedParamId = mParams.mStart;
        Write(mParams.mStart, Value(mParams.mSplitStart));
    }
    repaint();
}

bool RegisterRangeSelectorWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"rangeselector", {}, 0, &RangeSelector::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
