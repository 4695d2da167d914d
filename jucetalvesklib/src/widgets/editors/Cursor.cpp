/*
 * Shows a parameter's normalized value as a bar on a track, horizontal or vertical, and lets the
 * user drag it between the items of a discrete parameter. ComputeGeometry derives the track from
 * size and margins, then ComputePosition places the bar, the overlay and an optional selector
 * child from mValue. Model changes arrive through UpdateViewFromModel, and drags go through DragTo
 * to the controller. The selector's mouse events come in through the listener methods, which
 * convert them to the cursor's coordinates so that both can be dragged alike.
 */
#include "jucetalvesklib/src/widgets/editors/Cursor.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
Cursor::Cursor(const std::string& inName, const SCursorAttributes& inAttributes,
               UI::IParameterControllerGenerator* inGenerator, int32_t inParamId)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamId, this), ISmartComponentListener(inName),
      mAttributes(inAttributes)
{
}

Cursor::~Cursor()
{
    // The link is ended through the selector's pointer, so the selector must still exist at this
    // point.
    if (mSelector != nullptr)
        mSelector->RemoveListener(this);
}

// Margins shorten the track and so make sense only along the drag direction; ComputeGeometry reads
// no others. A positive margin across it throws, while zero passes because it is also the default.
void Cursor::CheckMargins(const SCursorAttributes& inAttributes, const std::string& inName)
{
    if (inAttributes.mHorizontal && (inAttributes.mMarginTop > 0.0f || inAttributes.mMarginBottom > 0.0f))
        THROW_EXCEPTION(inName << ": you cannot use margin-top or margin-bottom attr if cursor drag direction is horizontal");
    if (!inAttributes.mHorizontal && (inAttributes.mMarginLeft > 0.0f || inAttributes.mMarginRight > 0.0f))
        THROW_EXCEPTION(inName << ": you cannot use margin-left or margin-right attr if cursor drag direction is vertical");
}

SCursorAttributes Cursor::ReadAttributes(const rapidxml::xml_node<char>& inNode, UI::SShared& ioShared,
                                         const std::string& inName)
{
    // Without attributes the cursor is vertical, with an opaque black bar 5 pixels thick. The
    // default overlay has zero alpha, so it is drawn but not seen until the description gives a
    // colour.
    const EditorAttributes attributes(&inNode, ioShared);
    SCursorAttributes record;
    record.mHorizontal = attributes.Bool("horizontal", false);
    record.mMarginTop = attributes.Float("margin-top", 0.0f);
    record.mMarginBottom = attributes.Float("margin-bottom", 0.0f);
    record.mMarginLeft = attributes.Float("margin-left", 0.0f);
    record.mMarginRight = attributes.Float("margin-right", 0.0f);
    record.mThickness = attributes.Float("cursor-thickness", 5.0f);
    record.mColour = attributes.Colour("cursor-color", juce::Colour(0xFF000000));
    record.mCornerSize = attributes.Float("cursor-corner-size", 0.0f);
    record.mSelectorHoverOnly = attributes.Bool("selector-hover-only", false);
    record.mSelectorClampToEdges = attributes.Bool("selector-clamp-to-edges", false);
    record.mOverlayColour = attributes.Colour("upper-overlay-color", juce::Colour(0x00FFFFFF));
    // Create reads the attributes before it constructs the cursor, so a bad margin throws before
    // any Cursor exists.
    CheckMargins(record, inName);
    return record;
}

std::unique_ptr<UI::SmartComponent> Cursor::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    return std::make_unique<Cursor>(ioRequest.mTitle, ReadAttributes(ioRequest.mNode, shared, ioRequest.mTitle),
                                    params.mGenerator, params.mIds.empty() ? -1 : params.mIds.front());
}

void Cursor::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The selector is optional and recognised by name: a cursor called "A" looks for a child
    // "A_CursorSelector". This has to wait until the children are loaded.
    mSelector = GetChild(getName().toStdString() + "_CursorSelector", false);
    if (mSelector != nullptr)
    {
        mSelector->AddListener(this);
        if (mAttributes.mSelectorHoverOnly)
            mSelector->setVisible(false);
    }
    // Takes the starting value before the geometry is computed, so the first layout already shows
    // the parameter rather than the initial mValue.
    if (const UI::IParameterController* controller = FindParamController(-1))
        mValue = std::clamp(controller->GetNormalizedValue(), 0.0f, 1.0f);
    ComputeGeometry();
}

void Cursor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The end of the track depends on the component's size, so a new layout needs new geometry,
    // not just a new position.
    ComputeGeometry();
}

void Cursor::ComputeGeometry()
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (mAttributes.mHorizontal)
    {
        // Assigning the whole rectangle puts the bar back at the origin, which is why
        // ComputePosition must follow. A width of 200 with margins of 10 on both sides gives a
        // track from 10 to 190.
        mBar = {0.0f, 0.0f, mAttributes.mThickness, h};
        mTrackStart = mAttributes.mMarginLeft;
        mTrackEnd = w - mAttributes.mMarginRight;
    }
    else
    {
        mBar = {0.0f, 0.0f, w, mAttributes.mThickness};
        mTrackStart = mAttributes.mMarginTop;
        mTrackEnd = h - mAttributes.mMarginBottom;
    }
    ComputePosition();
}

void Cursor::ComputePosition()
{
    const bool clamp = mAttributes.mSelectorClampToEdges;
    // Clamping keeps a part of half-size inHalf inside the track. On a track from 10 to 190 at
    // value 1, a bar 5 wide is centred at 187.5 instead of 190, and a selector 20 wide at 180. The
    // inner max covers a track shorter than the part, where the upper limit would fall below the
    // lower one, which std::clamp doesn't allow.
    const auto centre = [this, clamp](float inP, float inHalf)
    { return clamp ? std::clamp(inP, mTrackStart + inHalf, std::max(mTrackEnd - inHalf, mTrackStart + inHalf)) : inP; };
    if (mAttributes.mHorizontal)
    {
        // On the track from 10 to 190, value 0.25 gives p = 55, and the overlay covers 55 to 190.
        // The min keeps the overlay's width from going negative when the margins leave no track.
        const float p = (mTrackEnd - mTrackStart) * mValue + mTrackStart;
        const float from = std::min(p, mTrackEnd);
        mOverlay = {from, 0.0f, mTrackEnd - from, static_cast<float>(getHeight())};
        mBar.setX(centre(p, mBar.getWidth() / 2.0f) - mBar.getWidth() / 2.0f);
        if (mSelector != nullptr)
            mSelector->setCentrePosition(juce::roundToInt(centre(p, static_cast<float>(mSelector->getWidth()) / 2.0f)),
                                         mSelector->getBounds().getCentreY());
    }
    else
    {
        // Screen y grows downwards, so the value is inverted to put 1 at the top. With a height of
        // 200 and no margins, 0.25 gives p = 150 and an overlay from 150 to 200.
        const float p = (mTrackEnd - mTrackStart) * (1.0f - mValue) + mTrackStart;
        const float from = std::min(p, mTrackEnd);
        mOverlay = {0.0f, from, static_cast<float>(getWidth()), mTrackEnd - from};
        mBar.setY(centre(p, mBar.getHeight() / 2.0f) - mBar.getHeight() / 2.0f);
        if (mSelector != nullptr)
            mSelector->setCentrePosition(mSelector->getBounds().getCentreX(),
                                         juce::roundToInt(centre(p, static_cast<float>(mSelector->getHeight()) / 2.0f)));
    }
}

void Cursor::UpdateViewFromModel(int32_t)
{
    const UI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return;
    const float v = std::clamp(controller->GetNormalizedValue(), 0.0f, 1.0f);
    // An unchanged value costs no repaint, for instance when a notification repeats what is
    // already shown.
    if (v == mValue)
        return;
    mValue = v;
    ComputePosition();
    repaint();
}

void Cursor::Draw(juce::Graphics& ioGraphics)
{
    // The overlay comes first so that the bar is painted over its edge.
    ioGraphics.setColour(mAttributes.mOverlayColour);
    ioGraphics.fillRect(mOverlay);
    ioGraphics.setColour(mAttributes.mColour);
    if (mAttributes.mCornerSize > 0.0f)
        ioGraphics.fillRoundedRectangle(mBar, mAttributes.mCornerSize);
    else
        ioGraphics.fillRect(mBar);
}

bool Cursor::hitTest(int inX, int inY)
{
    const juce::Point<float> at(static_cast<float>(inX), static_cast<float>(inY));
    const juce::Rectangle<float> selector = mSelector != nullptr ? mSelector->getBounds().toFloat() : juce::Rectangle<float>();
    // With both parts present, the box around them is sensitive, not just their shapes: a bar at x
    // 50 to 55 and a selector at 43 to 63 make a strip 20 wide over the bar's full height. A
    // hidden selector still counts, because its bounds don't depend on visibility.
    if (!mBar.isEmpty() && !selector.isEmpty())
        return mBar.getUnion(selector).contains(at);
    if (!selector.isEmpty())
        return selector.contains(at);
    return mBar.contains(at);
}

void Cursor::DragTo(juce::Point<float> inAt)
{
    UI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return;
    const int n = controller->IsDiscrete() ? controller->GetItemCount() : 0;
    // Only a discrete parameter with at least two items can be dragged; fewer would also make n -
    // 1 zero or negative in the divisions below.
    if (n < 2)
        return;
    const float length = mTrackEnd - mTrackStart;
    const float step = length / static_cast<float>(n - 1);
    // Margins that use up the whole size leave a step of zero or less, which can't be divided by.
    if (step <= 0.0f)
        return;
    // Turns the point into a distance from the value 0 end, which is the bottom for a vertical
    // cursor. With 5 items on a track from 10 to 190 the step is 45, so x = 100 gives 90, index 2
    // and value 0.5. Points beyond the ends clamp to the first or last item.
    const float position = mAttributes.mHorizontal ? (inAt.x - mTrackStart) : (length - (inAt.y - mTrackStart));
    const int index = std::clamp(juce::roundToInt(position / step), 0, n - 1);
    const float value = static_cast<float>(index) / static_cast<float>(n - 1);
    if (value == mValue)
        return;
    // Each change of item is a complete gesture of its own; movement within one item returned
    // above and sends nothing.
    controller->BeginGesture();
    controller->SetValueFromGui(value, true);
    controller->EndGesture();
    // The parameter's notification moves the bar; a controller that does not notify back still
    // leaves the bar on the chosen value.
    mValue = value;
    ComputePosition();
    repaint();
}

// Takes the component as an argument because the selector needs the resize pointer as well as the
// cursor itself.
void Cursor::Enter(juce::Component& ioComponent)
{
    ioComponent.setMouseCursor(mAttributes.mHorizontal ? juce::MouseCursor::LeftRightResizeCursor
                                                       : juce::MouseCursor::UpDownResizeCursor);
}

void Cursor::Exit(juce::Component& ioComponent, juce::Point<int> inAt)
{
    ioComponent.setMouseCursor(juce::MouseCursor::NormalCursor);
    // Moving from the bar onto the selector also counts as leaving the cursor. Testing the point
    // against the joint area keeps the selector visible then. inAt must be in this cursor's
    // coordinates, whichever component is passed.
    if (mAttributes.mSelectorHoverOnly && mSelector != nullptr && !hitTest(inAt.x, inAt.y))
        mSelector->setVisible(false);
}

void Cursor::mouseEnter(const juce::MouseEvent& inEvent)
{
    Enter(*this);
    if (mAttributes.mSelectorHoverOnly && mSelector != nullptr)
        mSelector->setVisible(true);
    SmartComponent::mouseEnter(inEvent);
}

void Cursor::mouseExit(const juce::MouseEvent& inEvent)
{
    Exit(*this, inEvent.position.roundToInt());
    SmartComponent::mouseExit(inEvent);
}

void Cursor::mouseDown(const juce::MouseEvent& inEvent)
{
    mPressPosition = inEvent.position;
    // Unbounded movement lets a drag go on when the pointer would otherwise stop at the screen's
    // edge.
    if (isShowing())
        inEvent.source.enableUnboundedMouseMovement(true);
    SmartComponent::mouseDown(inEvent);
}

void Cursor::mouseDrag(const juce::MouseEvent& inEvent)
{
    DragTo(inEvent.position);
    SmartComponent::mouseDrag(inEvent);
}

void Cursor::mouseUp(const juce::MouseEvent& inEvent)
{
    if (isShowing())
    {
        const juce::Point<float> centre = mBar.getCentre();
        // After an unbounded drag the pointer is put back on the bar: at the bar's centre along
        // the drag direction, and where the press happened across it.
        const juce::Point<float> local = mAttributes.mHorizontal ? juce::Point<float>(centre.x, mPressPosition.y)
                                                                 : juce::Point<float>(mPressPosition.x, centre.y);
        // Copied because setScreenPosition is not const and the event is. Unbounded mode ends
        // before the pointer is placed, so that this position is the last one set.
        juce::MouseInputSource source = inEvent.source;
        source.enableUnboundedMouseMovement(false);
        source.setScreenPosition(localPointToGlobal(local));
    }
    SmartComponent::mouseUp(inEvent);
}

void Cursor::OnMouseEnter(UI::SmartComponent& inComponent, const juce::MouseEvent&)
{
    Enter(inComponent);
}

void Cursor::OnMouseExit(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    // The event is relative to the selector, so it is converted before Exit tests it against the
    // cursor's area.
    Exit(inComponent, inEvent.getEventRelativeTo(this).position.roundToInt());
}

void Cursor::OnMouseDown(UI::SmartComponent&, const juce::MouseEvent& inEvent)
{
    // A press at x = 5 in a selector whose left edge is at 40 is stored as 45, the same
    // coordinates mouseDown uses.
    mPressPosition = inEvent.getEventRelativeTo(this).position;
    if (isShowing())
        inEvent.source.enableUnboundedMouseMovement(true);
}

void Cursor::OnMouseDrag(UI::SmartComponent&, const juce::MouseEvent& inEvent)
{
    DragTo(inEvent.getEventRelativeTo(this).position);
}

void Cursor::OnMouseUp(UI::SmartComponent&, const juce::MouseEvent& inEvent)
{
    // Only ends the unbounded mode that OnMouseDown began; unlike mouseUp, it doesn't place the
    // pointer.
    if (isShowing())
        inEvent.source.enableUnboundedMouseMovement(false);
}

bool RegisterCursorWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    // "cursor" is the name under which descriptions reach Create.
    batch.Widget({"cursor", {}, 0, &Cursor::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
