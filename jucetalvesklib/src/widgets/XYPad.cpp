/*
 * Two widgets edit an X and a Y parameter by moving a pin: the pad handles the mouse itself and
 * moves a child pin, while the parameter pin is dragged directly inside its parent. In both, the
 * mouse position becomes two values in 0..1, which go to the controllers between the begin and end
 * of a PairGesture, and the pin is then placed again from the values read back. Changes from the
 * model enter through UpdateViewFromModel and end in the same placement code. Y grows upwards, so
 * it is flipped in each direction. The pad also has an optional third role, a lock that keeps the
 * pin visible.
 */
#include "jucetalvesklib/src/widgets/XYPad.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/XYPadVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/WidgetImages.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
const std::vector<std::string> kPadRoles(XYPadVocabulary::kXYPadParamNames.begin(),
                                         XYPadVocabulary::kXYPadParamNames.end());
// The order matters: the code below takes role 0 as X and role 1 as Y.
const std::vector<std::string> kPinRoles = {"X", "Y"};

// Untitled parameters take the roles in their order.
UI::ParamRoleDescription Roles(UI::ParametersAttributes& ioParams,
                               const std::vector<std::string>& inRoles)
{
    UI::ParamRoleDescription description;
    description.mRoleNames = inRoles;
    description.mIds = ioParams.mIds;
    description.mTitles = ioParams.mTitles;
    // A single parameter may arrive in mId alone, with -1 for none. It becomes a list of one,
    // which the callers then refuse for lacking Y.
    if (description.mIds.empty() && ioParams.mId != -1)
        description.mIds.push_back(ioParams.mId);
    // This is also true for an empty title list. One non-empty title is enough to keep the titles
    // as they were given.
    const bool untitled = std::all_of(description.mTitles.begin(), description.mTitles.end(),
                                      [](const std::string& inTitle) { return inTitle.empty(); });
    if (untitled)
    {
        description.mTitles.clear();
        for (size_t i = 0; i < description.mIds.size() && i < inRoles.size(); ++i)
            description.mTitles.push_back(inRoles[i]);
        // Ids beyond the known roles are dropped so that both lists have the same length: three
        // untitled ids on a parameter pin become X and Y, and the third is left out.
        description.mIds.resize(description.mTitles.size());
    }
    description.mGenerator = ioParams.mGenerator;
    return description;
}

// A decimal integer attribute; anything else is an error of the element, not of the program.
std::optional<int32_t> DecimalAttribute(const rapidxml::xml_node<char>& inNode,
                                        std::string_view inName, const std::string& inComponent)
{
    // The length is passed because a string_view need not end in a null character.
    const auto* attribute = inNode.first_attribute(inName.data(), inName.size());
    if (attribute == nullptr)
        return std::nullopt;
    const std::string text(attribute->value(), attribute->value_size());
    const std::optional<int32_t> value = WholeDecimal(text);
    // A missing attribute returned none above, so the caller's default stays. Text that is present
    // but not a whole integer, such as "5px" or " 5", stops the creation of the widget.
    if (!value)
        THROW_EXCEPTION(inComponent << ": attribute " << inName << " is not a decimal integer: "
                                    << text);
    return value;
}

// The pin's box at (inX, inY) inside an area, both in 0..1.
juce::Point<int> PinPosition(int inAreaWidth, int inAreaHeight, int inWidth, int inHeight,
                             float inX, float inY)
{
    // The pin travels over the area less its own size, so it stays fully inside. In a 200 by 100
    // area, a 20 by 20 pin at 0.25, 0.75 lands at x = 180 * 0.25 = 45 and y = 100 - 60 - 20 = 20;
    // a Y of 1 is the top edge.
    const int x = static_cast<int>(static_cast<float>(inAreaWidth - inWidth) * inX);
    const int y = inAreaHeight - static_cast<int>(static_cast<float>(inAreaHeight - inHeight) * inY) -
                  inHeight;
    return {x, y};
}

// inOffset over inSpan clamped to 0..1; an area no larger than the pin has one position, 0.
float Fraction(float inOffset, float inSpan)
{
    // Written as a negated test so that a span that is not a number also ends here, along with
    // zero and negative ones.
    if (!(inSpan > 0.0f))
        return 0.0f;
    const float value = inOffset / inSpan;
    // std::clamp would pass NaN through, so it is caught before the value can reach a parameter.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

UI::IParameterController* RoleController(const UI::IViewControlled& inBinding, size_t inRole)
{
    const auto& slots = inBinding.GetParamSlots();
    // A role without a slot gives null, which is why the callers test each controller before using
    // it.
    return inRole < slots.size() ? slots[inRole].mController.get() : nullptr;
}
} // namespace

void PairGesture::Begin(UI::IParameterController* inX, UI::IParameterController* inY)
{
    // Closes a pair left open by a press that had no release, so each BeginGesture keeps its
    // matching EndGesture.
    End();
    // The pointers are kept, not owned, so that End closes exactly the controllers opened here.
    // Either may be null.
    mX = inX;
    mY = inY;
    for (UI::IParameterController* controller : {mX, mY})
        if (controller != nullptr)
            controller->BeginGesture();
    mOpen = true;
}

void PairGesture::End()
{
    // Makes End harmless when nothing is open, as on the release after a press that started no
    // drag, or in a destructor.
    if (!mOpen)
        return;
    for (UI::IParameterController* controller : {mX, mY})
        if (controller != nullptr)
            controller->EndGesture();
    mOpen = false;
}

// ---- pad --------------------------------------------------------------------------------------

XYPad::XYPad(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : SmartComponent(inName),
      IViewControlledWithParamList(inParams.mGenerator, this, std::move(inParams))
{
}

XYPad::~XYPad()
{
    // A pad destroyed in the middle of a drag still closes its gesture; the controllers belong to
    // a base class and are alive at this point.
    mGesture.End();
}

std::unique_ptr<UI::SmartComponent> XYPad::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    UI::ParamRoleDescription roles = Roles(params, kPadRoles);
    if (roles.mIds.size() < 2)
        THROW_EXCEPTION("XYPad " << ioRequest.mTitle << ": needs to have at least X and Y params.");
    auto pad = std::make_unique<XYPad>(ioRequest.mTitle, std::move(roles));
    // The pin does not exist yet, so this just stores the flag; UpdateAfterChildrenLoading reads
    // it once the children are there.
    if (const std::optional<int32_t> lock = DecimalAttribute(
            ioRequest.mNode, XYPadVocabulary::kForceLockAttributeName, ioRequest.mTitle))
        pad->SetForceLock(*lock != 0);
    if (const auto* jump =
            ioRequest.mNode.first_attribute(XYPadVocabulary::kJumpToMouseAttributeName.data(),
                                            XYPadVocabulary::kJumpToMouseAttributeName.size()))
        pad->SetJumpToMouse(xml_tools::GetBoolAttribute(jump, ioRequest.mNode.name()));
    return pad;
}

UI::IParameterController* XYPad::ControllerAt(size_t inRole) const
{
    return RoleController(*this, inRole);
}

void XYPad::UpdateAfterChildrenLoading()
{
    // The children are found by name: the pad's own name, a space and the fixed suffix. Renaming
    // the pad therefore means renaming its pin. A missing pin is an error, a missing hover overlay
    // just a warning.
    const std::string pinName =
        getName().toStdString() + " " + std::string(XYPadVocabulary::kPinName);
    mPin = GetChild(pinName, false);
    if (mPin == nullptr)
        THROW_EXCEPTION("XYPad " << getName() << ": needs to have a Pin smartcomponent called \""
                                 << pinName << "\" inside it.");
    mPinHover = mPin->GetChild(
        getName().toStdString() + " " + std::string(XYPadVocabulary::kPinHoverName), true);
    if (mPinHover == nullptr)
        TLOG("gui", eLogWarning,
             "XYPad " << getName()
                      << " has no hovered pin overlay, if you want to add one, put a "
                         "smartcomponent called \""
                      << pinName << " Hover\"");
    // Clicks on the pin go through to the pad, which does all the hit testing and dragging itself.
    mPin->setInterceptsMouseClicks(false, false);
    // Without the forced lock the pin starts hidden, until a press, the open slot or a nonzero
    // lock value shows it.
    if (!mForceLock)
        mPin->setVisible(false);
    UpdatePinPosition();
}

void XYPad::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Comes after the base layout, which may change the sizes that the pin's position is computed
    // from.
    UpdatePinPosition();
}

void XYPad::UpdatePinPosition()
{
    // The values are refreshed before the pin is tested, so they are current even without one. A
    // role without a controller keeps its last value.
    if (UI::IParameterController* x = ControllerAt(0))
        mX = x->GetNormalizedValue();
    if (UI::IParameterController* y = ControllerAt(1))
        mY = y->GetNormalizedValue();
    if (mPin == nullptr)
        return;
    const juce::Point<int> at =
        PinPosition(getWidth(), getHeight(), mPin->getWidth(), mPin->getHeight(), mX, mY);
    mPin->setBounds(at.x, at.y, mPin->getWidth(), mPin->getHeight());
}

// The inverse of PinPosition, with the pointer at the centre of the pin. On a 200 by 100 pad with
// a 20 by 20 pin, a pointer at (55, 30) gives x = 45 / 180 = 0.25 and y = 1 - 20 / 80 = 0.75.
// Positions outside the pad clamp to its edges, and without a pin the whole pad is the range.
void XYPad::PositionToValues(float inX, float inY, float& outX, float& outY) const
{
    const float w = mPin != nullptr ? static_cast<float>(mPin->getWidth()) : 0.0f;
    const float h = mPin != nullptr ? static_cast<float>(mPin->getHeight()) : 0.0f;
    outX = Fraction(inX - w / 2.0f, static_cast<float>(getWidth()) - w);
    outY = 1.0f - Fraction(inY - h / 2.0f, static_cast<float>(getHeight()) - h);
}

void XYPad::MovePinTo(float inX, float inY)
{
    float x = 0.0f;
    float y = 0.0f;
    // Both values are worked out before either is sent, so a reaction to the new X cannot disturb
    // Y.
    PositionToValues(inX, inY, x, y);
    if (UI::IParameterController* controller = ControllerAt(0))
        controller->SetValueFromGui(x, true);
    if (UI::IParameterController* controller = ControllerAt(1))
        controller->SetValueFromGui(y, true);
    // Places the pin from the controllers' values rather than from x and y, so it shows what the
    // parameters hold.
    UpdatePinPosition();
}

bool XYPad::IsInsidePin(juce::Point<int> inPoint) const
{
    if (mPin == nullptr)
        return false;
    juce::Rectangle<int> bounds = mPin->getBounds();
    // getBounds leaves out a component's transform, so it is applied here to test the pin where it
    // is drawn.
    if (!mPin->getTransform().isIdentity())
        bounds = bounds.transformedBy(mPin->getTransform());
    return bounds.contains(inPoint);
}

void XYPad::SetPinHovered(bool inOn)
{
    mPinHovered = inOn;
    if (mPinHover != nullptr)
        mPinHover->setVisible(inOn);
    if (mPin != nullptr)
    {
        // The pin does not intercept the mouse and so gets no enter or exit of its own; the pad
        // passes them on with an event made for it.
        const juce::MouseEvent event = MakeMouseEvent(*mPin);
        if (inOn)
            mPin->mouseEnter(event);
        else
            mPin->mouseExit(event);
    }
    repaint();
}

void XYPad::UpdateHover(juce::Point<int> inPoint)
{
    const bool inside = IsInsidePin(inPoint);
    // Acts on a change alone, otherwise each mouse move would send the pin another enter or exit.
    if (inside != mPinHovered)
        SetPinHovered(inside);
}

void XYPad::mouseMove(const juce::MouseEvent& inEvent)
{
    UpdateHover(inEvent.getPosition());
    SmartComponent::mouseMove(inEvent);
}

void XYPad::mouseEnter(const juce::MouseEvent& inEvent)
{
    UpdateHover(inEvent.getPosition());
    SmartComponent::mouseEnter(inEvent);
}

void XYPad::mouseExit(const juce::MouseEvent& inEvent)
{
    // During a drag the pin stays highlighted even when the pointer leaves the pad; mouseUp tests
    // the hover again.
    if (mPinHovered && !mDragging)
        SetPinHovered(false);
    SmartComponent::mouseExit(inEvent);
}

void XYPad::mouseDown(const juce::MouseEvent& inEvent)
{
    if (mPin != nullptr)
        mPin->setVisible(true);
    const juce::Point<int> at = inEvent.getPosition();
    // Tested before the pin can jump, so mDragging tells whether the press itself hit the pin.
    mDragging = IsInsidePin(at);
    // The gesture must open before MovePinTo sends the first values. A press beside the pin
    // without jumping opens none, and the drag that follows moves nothing.
    if (mJumpToMouse || mDragging)
        mGesture.Begin(ControllerAt(0), ControllerAt(1));
    if (mJumpToMouse)
        MovePinTo(inEvent.position.x, inEvent.position.y);
    SmartComponent::mouseDown(inEvent);
    // Tested again because a jump may have brought the pin under the pointer.
    UpdateHover(inEvent.getPosition());
}

void XYPad::mouseDrag(const juce::MouseEvent& inEvent)
{
    // The open gesture doubles as the permission to drag, so no value is sent outside a begin and
    // end pair.
    if (mGesture.IsOpen())
        MovePinTo(inEvent.position.x, inEvent.position.y);
    SmartComponent::mouseDrag(inEvent);
}

void XYPad::mouseUp(const juce::MouseEvent& inEvent)
{
    mGesture.End();
    HidePinIfClosed();
    SmartComponent::mouseUp(inEvent);
    UpdateHover(inEvent.getPosition());
    mDragging = false;
}

void XYPad::HidePinIfClosed()
{
    if (mForceLock || mPin == nullptr)
        return;
    // Hiding needs a lock parameter that reads exactly 0. Without that parameter a pin once shown
    // stays visible.
    if (UI::IParameterController* lock = ControllerAt(2); lock != nullptr && lock->GetNormalizedValue() == 0.0f)
        mPin->setVisible(false);
}

void XYPad::SetForceLock(bool inOn)
{
    mForceLock = inOn;
    if (mPin == nullptr)
        return;
    UI::IParameterController* lock = ControllerAt(2);
    // Turning the forced lock off falls back to the lock parameter: the pin stays visible at any
    // nonzero value, or when there is no such parameter.
    mPin->setVisible(inOn || lock == nullptr || lock->GetNormalizedValue() != 0.0f);
}

bool XYPad::CreateSlot(const std::string& inName)
{
    if (inName == XYPadVocabulary::kForceLockSlotName)
    {
        RegisterSlot<void(int)>(inName, [this](int inValue) { SetForceLock(inValue != 0); });
        return true;
    }
    if (inName == XYPadVocabulary::kOpenOrClosePinSlotName)
    {
        RegisterSlot<void(int)>(inName,
                                [this](int inValue)
                                {
                                    // Opening shows the pin at once, while closing is a request:
                                    // the forced lock or a nonzero lock parameter still keeps it
                                    // visible.
                                    if (inValue != 0)
                                    {
                                        if (mPin != nullptr)
                                            mPin->setVisible(true);
                                    }
                                    else
                                        HidePinIfClosed();
                                });
        return true;
    }
    return SmartComponent::CreateSlot(inName);
}

void XYPad::UpdateViewFromModel(int32_t inParamId)
{
    const auto& ids = ParamList::mIds;
    // An id of -1 means no lock parameter, so it must not match. Any other id, X and Y included,
    // just places the pin again.
    const bool isLock = ids.size() > 2 && ids[2] != -1 && inParamId == ids[2];
    if (!isLock)
    {
        UpdatePinPosition();
        return;
    }
    // While the lock is forced, changes of the lock parameter do not touch the pin.
    if (mPin != nullptr && !mForceLock)
        if (UI::IParameterController* lock = ControllerAt(2))
            mPin->setVisible(lock->GetNormalizedValue() != 0.0f);
}

juce::Point<int> XYPad::GetPopupPosition() const
{
    if (mPin == nullptr)
        return SmartComponent::GetPopupPosition();
    juce::Rectangle<int> bounds = mPin->getBounds();
    if (!mPin->getTransform().isIdentity())
        bounds = bounds.transformedBy(mPin->getTransform());
    return {mPin->getX() + mPin->getWidth(), bounds.getY() + bounds.getHeight() / 2};
}

// ---- pin --------------------------------------------------------------------------------------

class XYParameterPin::GlideTimer : public juce::Timer
{
public:
    explicit GlideTimer(XYParameterPin& inPin) : mPin(inPin) {}
    ~GlideTimer() override { stopTimer(); }
    void timerCallback() override { mPin.AdvanceGlide(XYParameterPin::NowMs()); }

private:
    // The pin owns this timer, so the reference holds for as long as the timer lives.
    XYParameterPin& mPin;
};

XYParameterPin::XYParameterPin(const std::string& inName, UI::ParamRoleDescription&& inParams)
    : SmartComponent(inName),
      IViewControlledWithParamList(inParams.mGenerator, this, std::move(inParams)),
      ISmartComponentListener(inName + "_Listener")
{
}

XYParameterPin::~XYParameterPin()
{
    mGesture.End();
    // Undoes the registration made in InitAfterAllGUILoaded, so the parent is not left with a
    // pointer to a destroyed pin.
    if (mListenedParent != nullptr)
        mListenedParent->RemoveListener(this);
}

std::unique_ptr<UI::SmartComponent> XYParameterPin::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    UI::ParamRoleDescription roles = Roles(params, kPinRoles);
    if (roles.mIds.size() < 2)
        THROW_EXCEPTION("XYParameterPin " << ioRequest.mTitle
                                          << ": needs to have at least X and Y params.");
    auto pin = std::make_unique<XYParameterPin>(ioRequest.mTitle, std::move(roles));
    if (const std::optional<int32_t> time = DecimalAttribute(
            ioRequest.mNode, XYPadVocabulary::kTimeMsAttributeName, ioRequest.mTitle))
        pin->SetGlideTime(*time);
    if (const auto* reset =
            ioRequest.mNode.first_attribute(XYPadVocabulary::kResetFromParentAttributeName.data(),
                                            XYPadVocabulary::kResetFromParentAttributeName.size()))
        pin->SetResetFromParent(xml_tools::GetBoolAttribute(reset, ioRequest.mNode.name()));
    return pin;
}

UI::IParameterController* XYParameterPin::ControllerAt(size_t inRole) const
{
    return RoleController(*this, inRole);
}

void XYParameterPin::SetGlideTime(int32_t inMilliseconds)
{
    mGlideTimeMs = inMilliseconds;
    // Replaces an earlier timer, which ends its glide. It is made for zero and negative times too;
    // PlacePin then ignores it and jumps.
    mTimer = std::make_unique<GlideTimer>(*this);
}

UI::SmartComponent* XYParameterPin::Area()
{
    // The parent is looked up until one of the right type is found, then kept.
    if (mArea == nullptr)
        mArea = dynamic_cast<UI::SmartComponent*>(getParentComponent());
    return mArea;
}

int64_t XYParameterPin::NowMs()
{
    // A steady clock does not jump when the system time is changed, so a glide cannot skip or
    // hang.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool XYParameterPin::IsGliding() const
{
    return mTimer != nullptr && mTimer->isTimerRunning();
}

void XYParameterPin::PlacePin(bool inAnimate)
{
    UI::SmartComponent* area = Area();
    if (UI::IParameterController* x = ControllerAt(0))
        mX = x->GetNormalizedValue();
    if (UI::IParameterController* y = ControllerAt(1))
        mY = y->GetNormalizedValue();
    const int areaWidth = area != nullptr ? area->getWidth() : 0;
    const int areaHeight = area != nullptr ? area->getHeight() : 0;
    const juce::Point<int> target =
        PinPosition(areaWidth, areaHeight, getWidth(), getHeight(), mX, mY);
    // The pin glides when a positive time is set, the caller asks for it and it has been placed
    // before; otherwise it jumps. The first placement jumps so that the pin does not slide in from
    // the corner.
    if (mGlideTimeMs <= 0 || !inAnimate || !mPlaced || mTimer == nullptr)
    {
        // A glide still running would otherwise move the pin off its new place at the next tick.
        if (mTimer != nullptr)
            mTimer->stopTimer();
        setTopLeftPosition(target);
        // Only a placement inside its area counts as the first one.
        mPlaced = area != nullptr;
        return;
    }
    // Starts from where the pin is now, so a new target during a glide continues from the current
    // spot with the full time ahead.
    mGlideStart = getPosition();
    mGlideTarget = target;
    mGlideStartMs = NowMs();
    mTimer->startTimer(kGlideIntervalMs);
}

void XYParameterPin::AdvanceGlide(int64_t inNowMs)
{
    // Progress comes from the clock, not from counting ticks, so late ticks do not lengthen the
    // glide. With 200 ms set and 50 ms gone, t is 0.25 and a move from 0 to 100 stands at 25.
    const double t = mGlideTimeMs > 0 ? static_cast<double>(inNowMs - mGlideStartMs) /
                                            static_cast<double>(mGlideTimeMs)
                                      : 1.0;
    if (t >= 1.0)
    {
        // Sets the exact target, since the last step in between falls short of it and is cut to
        // whole pixels.
        setTopLeftPosition(mGlideTarget);
        if (mTimer != nullptr)
            mTimer->stopTimer();
        return;
    }
    const auto mix = [t](int inFrom, int inTo)
    { return static_cast<int>(inFrom * (1.0 - t) + inTo * t); };
    setTopLeftPosition(mix(mGlideStart.x, mGlideTarget.x), mix(mGlideStart.y, mGlideTarget.y));
}

void XYParameterPin::mouseEnter(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseEnter(inEvent);
    repaint();
}

void XYParameterPin::mouseExit(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseExit(inEvent);
    repaint();
}

void XYParameterPin::mouseDown(const juce::MouseEvent& inEvent)
{
    mDragStart = getPosition();
    mGesture.Begin(ControllerAt(0), ControllerAt(1));
    SmartComponent::mouseDown(inEvent);
}

void XYParameterPin::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (!mGesture.IsOpen())
        return;
    // Measured on the screen: the pin moves under the pointer during the drag.
    const juce::Point<float> offset =
        inEvent.getScreenPosition().toFloat() - inEvent.getMouseDownScreenPosition().toFloat();
    const float dx = std::round(offset.x);
    const float dy = std::round(offset.y);
    if (UI::SmartComponent* area = Area())
    {
        // Adds the whole offset since the press to the start position, so clamping at an edge
        // builds up no drift. A 20 wide pin pressed at x = 45 in a 200 wide area and dragged by 45
        // gives 90 / 180 = 0.5.
        mX = Fraction(static_cast<float>(mDragStart.x) + dx,
                      static_cast<float>(area->getWidth() - getWidth()));
        mY = 1.0f - Fraction(static_cast<float>(mDragStart.y) + dy,
                             static_cast<float>(area->getHeight() - getHeight()));
    }
    if (UI::IParameterController* controller = ControllerAt(0))
        controller->SetValueFromGui(mX, true);
    if (UI::IParameterController* controller = ControllerAt(1))
        controller->SetValueFromGui(mY, true);
    // Keeps the pin under the pointer without a glide, and stops one that a model update may have
    // started.
    PlacePin(false);
    SmartComponent::mouseDrag(inEvent);
}

void XYParameterPin::mouseUp(const juce::MouseEvent& inEvent)
{
    mGesture.End();
    SmartComponent::mouseUp(inEvent);
}

void XYParameterPin::mouseDoubleClick(const juce::MouseEvent& inEvent)
{
    UI::IParameterController* x = ControllerAt(0);
    UI::IParameterController* y = ControllerAt(1);
    // The X parameter decides for both whether a reset is possible; Y follows when it is bound.
    if (x != nullptr && x->IsResetable())
    {
        x->SetValueFromGui(x->GetDefaultValue(), true);
        if (y != nullptr)
            y->SetValueFromGui(y->GetDefaultValue(), true);
        PlacePin(false);
    }
    SmartComponent::mouseDoubleClick(inEvent);
}

void XYParameterPin::parentSizeChanged()
{
    // A new parent size changes the pixels but not the values, so the pin jumps instead of
    // gliding.
    PlacePin(false);
}

void XYParameterPin::InitAfterAllGUILoaded(UI::SShared&)
{
    mArea = dynamic_cast<UI::SmartComponent*>(getParentComponent());
    // The test on mListenedParent keeps a second call from registering the pin twice.
    if (mResetFromParent && mArea != nullptr && mListenedParent == nullptr)
    {
        mArea->AddListener(this);
        mListenedParent = mArea;
    }
}

void XYParameterPin::OnDoubleClick(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    // A double click on the parent resets the pin just as one on the pin itself does.
    if (&inComponent == mListenedParent)
        mouseDoubleClick(inEvent);
}

void XYParameterPin::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    PlacePin(false);
}

void XYParameterPin::UpdateViewFromModel(int32_t)
{
    // The id is not needed: both values are read again, and this is the one caller that asks for a
    // glide.
    PlacePin(true);
}

void XYParameterPin::GetParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos)
{
    char text[30];
    // Values in 0..1 need 16 characters, as in "X:0.250, Y:0.750"; snprintf cuts anything longer
    // to the buffer.
    std::snprintf(text, sizeof(text), "X:%.3f, Y:%.3f", static_cast<double>(mX),
                  static_cast<double>(mY));
    UI::ParamDisplayInfo info;
    // One entry, filed under the X parameter, shows both values.
    info.mParamId = GetParamIdFromIdx(static_cast<size_t>(0));
    info.mTitle = GetParamTooltipName(-1);
    info.mValueText = text;
    outInfos.push_back(std::move(info));
}

juce::Point<int> XYParameterPin::GetPopupPosition() const
{
    if (mArea == nullptr)
        return getPosition();
    const float scale = GetScaleFactor();
    const juce::Component* top = this;
    while (top->getParentComponent() != nullptr)
        top = top->getParentComponent();
    const juce::Point<int> onTop = top->getLocalPoint(this, juce::Point<int>());
    // Gives the pin's right edge, level with the top of its parent, in unscaled coordinates. A 20
    // wide pin at (300, 220) on the top component, with its own y at 20 and a scale of 2, gives
    // (160, 100).
    return {static_cast<int>(static_cast<float>(onTop.x + getWidth()) / scale),
            static_cast<int>(static_cast<float>(onTop.y - getY()) / scale)};
}

bool RegisterXYPadWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"xypad", {}, 0, &XYPad::Create});
    batch.Widget({"xyparameterpin", {}, 0, &XYParameterPin::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
