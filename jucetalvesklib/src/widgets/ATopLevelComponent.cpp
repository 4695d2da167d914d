/*
 * Builds, shows, places and closes popups that live hidden inside a parent component, with a
 * separate panel behind them. The code expects construction and attribute reading first, then
 * UpdateAfterChildrenLoading to find the parent and attach the panel, then InitAfterAllGUILoaded
 * to resolve the reference containers. From then on Show and Hide toggle the popup, while
 * callbacks from the panel, the parent and the previously focused component lead back to Hide, to
 * UpdatePosition or to clearing a pointer. mReferencePosition is the working placement;
 * mDeclaredPosition holds the one read from XML, which Hide restores.
 */
#include "jucetalvesklib/src/widgets/ATopLevelComponent.h"

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/WindowVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/AccessibilityLayer.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/AccessibilityLayersManager.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
constexpr const char* kSource = "jucetalvesklib/src/widgets/ATopLevelComponent";
constexpr int kEscapeKey = 27;

bool WithoutModifiers(const juce::KeyPress& inKey)
{
    const juce::ModifierKeys mods = inKey.getModifiers();
    return !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
}
} // namespace

void TransparentPanel::SetOverlayColour(juce::Colour inColour)
{
    // Show passes the colour again each time it runs, so an unchanged colour must not cost a
    // repaint.
    if (inColour == mOverlay)
        return;
    mOverlay = inColour;
    repaint();
}

void TransparentPanel::DrawOverChildren(juce::Graphics& ioGraphics)
{
    // The base draws first so that the overlay colour lies on top of its output.
    SmartComponent::DrawOverChildren(ioGraphics);
    if (mOverlay.getAlpha() != 0)
    {
        ioGraphics.setColour(mOverlay);
        ioGraphics.fillRect(getLocalBounds());
    }
}

ATopLevelComponent::ATopLevelComponent(const std::string& inName, uint8_t inFlags)
    : SmartComponent(inName), ISmartComponentListener(inName), mPanel(inName + kPanelSuffix),
      mFlags(inFlags)
{
    setWantsKeyboardFocus(true);
    mPanel.AddListener(this);
    // The popup closes as the button goes down, not when it comes up.
    mPanel.SetClickOnPress(true);
}

ATopLevelComponent::~ATopLevelComponent()
{
    // This object is registered as a listener on up to three components. Each registration must
    // end here, or a later callback would reach a destroyed popup.
    mPanel.RemoveListener(this);
    // OnDeleted sets mParent to null, so a parent that was destroyed first is not touched.
    if (mParent != nullptr)
        mParent->RemoveListener(this);
    ForgetPreviousFocus();
    // The panel is a member that its holder merely lists as a child, so it leaves that list before
    // it is destroyed.
    if (auto* holder = mPanel.getParentComponent())
        holder->removeChildComponent(&mPanel);
}

std::unique_ptr<DeclarativeUI::SmartComponent>
ATopLevelComponent::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    auto component = std::make_unique<ATopLevelComponent>(ioRequest.mTitle, kCenterOnOpening);
    component->InitTopLevelFromXML(&ioRequest.mNode, ioRequest.mBuilder.GetShared());
    return component;
}

void ATopLevelComponent::InitTopLevelFromXML(const Node* inNode, DeclarativeUI::SShared& ioShared)
{
    const Node* style = ioShared.GetStyleNode(inNode);
    // The current bit serves as the default, so an absent attribute keeps what the constructor was
    // given. Starting from 16 (kCenterOnOpening), a true close-on-escape gives 16 | 2 = 18, and a
    // false centre-on-opening then gives 18 & ~16 = 2.
    const auto flag = [&](std::string_view inName, Flags inFlag)
    {
        const bool on = XMLUtils::GetBoolAttributeWithConstants(inName, inNode, style,
                                                                HasFlag(inFlag),
                                                                ioShared.mDoubleConstants);
        mFlags = static_cast<uint8_t>(on ? (mFlags | inFlag) : (mFlags & ~inFlag));
    };
    flag(WindowVocabulary::kCloseOnClickAttributeName, kCloseOnClick);
    flag(WindowVocabulary::kCloseOnEscapeAttributeName, kCloseOnEscape);
    flag(WindowVocabulary::kDarkeningParentAttributeName, kDarkenParent);
    flag(WindowVocabulary::kCenterOnOpeningAttributeName, kCenterOnOpening);
    flag(WindowVocabulary::kCaptureAllKeysAttributeName, kCaptureAllKeys);
    // This test needs the flags read above. Without darkening or without a colour attribute,
    // mDarkening keeps its half-transparent black default.
    if (HasFlag(kDarkenParent))
        if (const auto* colour = XMLUtils::FindAttribute(
                WindowVocabulary::kDarkeningColorAttributeName, inNode, style))
            mDarkening = AColour::GetColourFromAttribute(colour, ioShared);
    const std::vector<std::string> containers =
        ioShared.GetStringListAttribute("rf-container-ref", inNode, style, ";");
    // With no container named, the declared position stays empty and UpdatePosition falls through
    // to centring.
    if (!containers.empty())
    {
        mDeclaredPosition.mReferenceNames = containers;
        mDeclaredPosition.InitFromXML(inNode, style, getName().toStdString(), ioShared);
    }
    mOverlayDisabled = XMLUtils::GetBoolAttributeWithConstants(
        WindowVocabulary::kDisableTransparentOverlayAttributeName, inNode, style, false,
        ioShared.mDoubleConstants);
}

void ATopLevelComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The popup must already be a child of a SmartComponent here. mParent is what Show, centring
    // and the listener callbacks rely on.
    mParent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (mParent == nullptr)
        throw CException("The parent component of toplevel " + getName().toStdString() +
                             " should be a smartcomponent",
                         kSource, 53);
    // Listening to the parent brings its resizes, which reposition the popup, and its deletion,
    // which clears mParent.
    mParent->AddListener(this);
    // With the overlay disabled the panel never gets a parent. Show and Hide still size and toggle
    // it, but nothing appears on screen and no click on it can close the popup.
    if (!mOverlayDisabled)
    {
        mParent->addChildComponent(&mPanel);
        mPanel.SetRenderContext(mParent->GetRenderContext());
    }
    // Popups are built hidden and stay so until shown.
    setVisible(false);
}

void ATopLevelComponent::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    if (!mDeclaredPosition.mReferenceNames.empty() && ioShared.mRootComponent != nullptr)
    {
        // Containers are looked up from the root, so the whole tree has to exist. Resolving in
        // mDeclaredPosition before copying means that Hide later restores a placement whose
        // references are already resolved.
        mDeclaredPosition.ResolveReferences(*ioShared.mRootComponent);
        mReferencePosition = mDeclaredPosition;
    }
    if (!mReferencePosition.mReferences.empty() && mReferencePosition.mChangePosition)
        mReferencePosition.InitRefPosition(*this);
}

// Reference containers take precedence over centring. With neither a reference nor
// kCenterOnOpening the popup stays where it is.
void ATopLevelComponent::UpdatePosition()
{
    ReferencePosition& position = mReferencePosition;
    juce::Component* parent = getParentComponent();
    if (!position.mReferences.empty())
    {
        if (parent == nullptr)
            return;
        const int32_t pw = parent->getWidth();
        const int32_t ph = parent->getHeight();
        // Unless the position is explicit, the aligned pixel position is recomputed on each call
        // and stored as a fraction of the parent: x = 200 in a parent 800 wide becomes 0.25, and
        // is multiplied back to 200 below. An explicit position skips this, so its mX and mY are
        // used as fractions directly. A parent of zero size yields 0 instead of a division by
        // zero.
        if (!position.mExplicit)
        {
            position.ComputeAlignedPosition(*this);
            position.mX = pw > 0 ? position.mX / static_cast<float>(pw) : 0.0f;
            position.mY = ph > 0 ? position.mY / static_cast<float>(ph) : 0.0f;
        }
        if (position.mChangePosition)
            setTopLeftPosition(static_cast<int>(static_cast<float>(pw) * position.mX),
                               static_cast<int>(static_cast<float>(ph) * position.mY));
        return;
    }
    if (HasFlag(kCenterOnOpening) && mParent != nullptr)
    {
        // A popup 300 wide in a parent 800 wide lands at 400 - 150 = 250. One larger than its
        // parent gets a negative position and overhangs both sides equally.
        setTopLeftPosition(mParent->getWidth() / 2 - getWidth() / 2,
                           mParent->getHeight() / 2 - getHeight() / 2);
        mPanel.setSize(mParent->getWidth(), mParent->getHeight());
    }
}

void ATopLevelComponent::Show()
{
    // The parent is null before loading has finished and again after the parent was deleted; there
    // is then nothing to cover.
    if (mParent == nullptr)
        return;
    if (auto* focused = dynamic_cast<SmartComponent*>(
            juce::Component::getCurrentlyFocusedComponent()))
    {
        // Show can run again while the popup is open and holds the focus. Remembering itself would
        // lose the component that Hide has to return the focus to.
        if (focused != this)
        {
            ForgetPreviousFocus();
            mPreviousFocus = focused;
            // Listening lets OnDeleted clear the pointer if that component dies while the popup is
            // open.
            mPreviousFocus->AddListener(this);
        }
    }
    mPanel.setSize(mParent->getWidth(), mParent->getHeight());
    // Without darkening the panel gets a fully transparent colour: it paints nothing but can still
    // receive clicks.
    mPanel.SetOverlayColour(HasFlag(kDarkenParent) ? mDarkening : juce::Colour(0x00FFFFFFu));
    mPanel.setVisible(true);
    setVisible(true);
    UpdatePosition();
    // The panel rises above the ordinary siblings without taking the focus; the always-on-top
    // popup then stays above the panel. Both steps are needed for clicks to reach the popup while
    // the panel covers the rest.
    mPanel.toFront(false);
    setAlwaysOnTop(true);
    // JUCE gives keyboard focus only to a component that is really on screen, which a visible
    // popup in a hidden parent is not.
    if (isShowing())
        grabKeyboardFocus();
    Emit(mOpenFinished);
}

void ATopLevelComponent::Hide()
{
    mPanel.setVisible(false);
    setAlwaysOnTop(false);
    if (mPreviousFocus != nullptr)
    {
        // ForgetPreviousFocus clears the member, so the pointer is copied first. The focus moves
        // while the popup is still visible, before JUCE has to reassign it from a hidden
        // component.
        SmartComponent* previous = mPreviousFocus;
        ForgetPreviousFocus();
        if (previous->isShowing())
            previous->grabKeyboardFocus();
    }
    else if (AccessibilityLayer* layer = AccessibilityLayer::Of(this))
    {
        // With no remembered component, the focus goes to a boundary component of the
        // accessibility layer this popup belongs to.
        if (SmartComponent* first = layer->GetManager().GetBoundaryComponent(true))
            if (first->isShowing())
                first->grabKeyboardFocus();
    }
    setVisible(false);
    // This drops a container chosen through SelectReferenceContainer, so the next Show starts from
    // the declared placement.
    mReferencePosition = mDeclaredPosition;
}

void ATopLevelComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const juce::Component* parent = getParentComponent();
    // A popup that is open on screen goes through the whole of Show again, which also refreshes
    // the panel size, the stacking and the focus and emits the open-finished signal. A hidden one
    // is only repositioned.
    const bool showing = isVisible() && (parent != nullptr ? parent->isShowing() : isShowing());
    if (showing)
        Show();
    else
        UpdatePosition();
}

bool ATopLevelComponent::HandleTopLevelKey(const juce::KeyPress& inKey)
{
    // Escape with Shift, Ctrl or Alt held does not close the popup and goes on to the base like
    // other keys.
    if (inKey.getKeyCode() == kEscapeKey && WithoutModifiers(inKey) && HasFlag(kCloseOnEscape))
    {
        Hide();
        return true;
    }
    // The base sees the key before the capture flag is applied, so capturing changes only the
    // reported result.
    const bool handled = SmartComponent::keyPressed(inKey);
    return HasFlag(kCaptureAllKeys) || handled;
}

bool ATopLevelComponent::keyPressed(const juce::KeyPress& inKey)
{
    // This value is the answer if GuardUi returns without the lambda having assigned one, so a
    // capturing popup still keeps the key.
    bool handled = HasFlag(kCaptureAllKeys);
    GuardUi("ATopLevelComponent::keyPressed", [&] { handled = HandleTopLevelKey(inKey); });
    return handled;
}

void ATopLevelComponent::SelectReferenceContainer(const std::string& inName)
{
    // An unknown name is ignored and the current container stays selected.
    if (mReferencePosition.mReferences.count(inName) == 0)
        return;
    mReferencePosition.mCurrentReference = inName;
    try
    {
        mReferencePosition.InitRefPosition(*this);
    }
    catch (const std::exception& inError)
    {
        TLOG("[ATopLevelComponent]", eLogError,
             "Can not set the reference position: " << inError.what());
        // After a failure the popup stays where it is instead of moving to a half-prepared
        // position.
        return;
    }
    UpdatePosition();
}

void ATopLevelComponent::onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                                 const juce::MouseEvent&)
{
    // The parent and the previously focused component report here too, and their clicks must not
    // close the popup.
    if (&inComponent != &mPanel)
        return;
    GuardUi("ATopLevelComponent::onSmartComponentClicked",
            [&]
            {
                TLOG("gui", eLogInfo, "Click on transparent panel " << mPanel.getName());
                if (HasFlag(kCloseOnClick))
                    Hide();
            });
}

void ATopLevelComponent::OnResized(DeclarativeUI::SmartComponent& inComponent)
{
    if (&inComponent == mParent)
        GuardUi("ATopLevelComponent::OnResized", [&] { UpdatePosition(); });
}

void ATopLevelComponent::OnDeleted(DeclarativeUI::SmartComponent& inComponent)
{
    // The two tests are independent because one component can be both the parent and the previous
    // focus. No listener is removed, since the component is already going away.
    if (&inComponent == mParent)
        mParent = nullptr;
    if (&inComponent == mPreviousFocus)
        mPreviousFocus = nullptr;
}

void ATopLevelComponent::ForgetPreviousFocus()
{
    // When the parent itself had the focus, its registration also serves resizes and deletion.
    // Removing it here would cut the popup off from both.
    if (mPreviousFocus != nullptr && mPreviousFocus != mParent)
        mPreviousFocus->RemoveListener(this);
    mPreviousFocus = nullptr;
}

bool ATopLevelComponent::CreateSignal(const std::string& inName)
{
    if (inName == WindowVocabulary::kOpenFinishedSignalName)
    {
        // The signal is created on first request and then kept, because the registry holds a raw
        // pointer to it.
        if (mOpenFinished == nullptr)
        {
            mOpenFinished = std::make_unique<DeclarativeUI::Signal<void()>>();
            RegisterSignal(WindowVocabulary::kOpenFinishedSignalName, mOpenFinished.get());
        }
        return true;
    }
    return SmartComponent::CreateSignal(inName);
}

bool ATopLevelComponent::CreateSlot(const std::string& inName)
{
    if (inName == "SetReferencePosition")
    {
        RegisterSlot<void(const std::string&)>(
            inName, [this](const std::string& inContainer)
            {
                GuardUi("ATopLevelComponent SetReferencePosition",
                        [&] { SelectReferenceContainer(inContainer); });
            });
        return true;
    }
    return SmartComponent::CreateSlot(inName);
}

bool RegisterTopLevelWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"toplevel", {}, 0, &ATopLevelComponent::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
