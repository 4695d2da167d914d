/*
 * Finds its buttons and slots by name, shows a sliding window of the buttons and turns a click
 * into a preset load. UpdateAfterChildrenLoading has to run first, since it collects the pointers
 * that InitAfterAllGUILoaded counts against the factory presets and that PlaceButtons lays out.
 * mOffset, the index of the button in the first slot, is changed by the two scroll methods, which
 * then place the buttons again. UpdateViewFromModel sets mTarget, and LoadFromButton passes it to
 * the manager with the index of the clicked button.
 */
#include "jucetalvesklib/src/actions/MsegPresetBrowser.h"

#include <algorithm>
#include <cstdlib>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/ButtonHighlightVocabulary.h"
#include "constants/DialogVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "wrapperlib/src/Params/IUndoSystem.h"

namespace Talvesk::JuceTalveskLib
{
namespace MsegV = ButtonHighlightVocabulary;
using DeclarativeUI::SmartComponent;

MsegPresetBrowser::MsegPresetBrowser(const std::string& inName,
                                     DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                     int32_t inParamId)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamId, this),
      ISmartComponentListener(inName)
{
    RegisterSignal<void()>(MsegV::kPresetLoadedSignalName, &mPresetLoaded);
    // A generator that is null or not a UIBuilder gives no preset manager, and loads then run
    // without undo.
    auto* builder = dynamic_cast<DeclarativeUI::UIBuilder*>(inGenerator);
    IPresetManager* presets = builder != nullptr ? builder->GetPresetManager() : nullptr;
    mUndoSystem = [presets]() -> WrapperLib::IUndoSystem*
    { return presets != nullptr ? presets->GetUndoSystem() : nullptr; };
}

MsegPresetBrowser::~MsegPresetBrowser()
{
    Forget();
}

// Calls RemoveListener on the pointers kept, so a component being destroyed must be taken out
// first, as OnDeleted does. Afterwards no click matches a button and LayoutChildren places
// nothing.
void MsegPresetBrowser::Forget()
{
    for (SmartComponent* button : mPresetButtons)
        button->RemoveListener(this);
    for (SmartComponent* scroll : {mLeft, mRight})
        if (scroll != nullptr)
            scroll->RemoveListener(this);
    mPresetButtons.clear();
    mLeft = nullptr;
    mRight = nullptr;
}

std::unique_ptr<SmartComponent> MsegPresetBrowser::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    auto browser = std::make_unique<MsegPresetBrowser>(
        ioRequest.mTitle, params.mGenerator != nullptr ? params.mGenerator : &ioRequest.mBuilder,
        params.mId);
    DeclarativeUI::InitViewControlledAttributes(&ioRequest.mNode, shared, params, *browser, false);
    // A negative step is raised to 0 before the cast, which would otherwise make it huge; atoi
    // also gives 0 for text without a number. With a step of 0 the scroll buttons move nothing.
    if (const auto* step =
            XMLUtils::FindAttribute(MsegV::kScrollStepAttributeName, &ioRequest.mNode, nullptr))
        browser->mScrollStep = static_cast<size_t>(std::max(std::atoi(step->value()), 0));
    if (const auto* zero =
            XMLUtils::FindAttribute(MsegV::kIndexAtZeroAttributeName, &ioRequest.mNode, nullptr))
        browser->mIndexAtZero = xml_tools::GetBoolAttribute(zero, ioRequest.mNode.name());
    return browser;
}

void MsegPresetBrowser::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    mLeft = GetChild(name + "_ScrollLeft", false);
    if (mLeft == nullptr)
        THROW_EXCEPTION("Mseg Preset Browser : No left scroll button defined");
    mLeft->AddListener(this);
    mRight = GetChild(name + "_ScrollRight", false);
    if (mRight == nullptr)
        THROW_EXCEPTION("Mseg Preset Browser : No right scroll button defined");
    mRight->AddListener(this);
    mSlots.clear();
    // Numbering starts at 1 and ends at the first gap: with _Slot1, _Slot2 and _Slot4 only two
    // slots are found. The preset buttons below follow the same rule.
    for (int i = 1;; ++i)
    {
        SmartComponent* slot = GetChild(name + "_Slot" + std::to_string(i), false);
        if (slot == nullptr)
            break;
        mSlots.push_back(slot);
    }
    for (SmartComponent* button : mPresetButtons)
        button->RemoveListener(this);
    mPresetButtons.clear();
    for (int i = 1;; ++i)
    {
        SmartComponent* button = GetChild(name + "_Preset" + std::to_string(i), false);
        if (button == nullptr)
            break;
        button->AddListener(this);
        mPresetButtons.push_back(button);
    }
}

void MsegPresetBrowser::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    if (mLocalPresetManager == nullptr)
        THROW_EXCEPTION("Mseg Preset Browser : no manager linked.");
    // A button's position in mPresetButtons serves as the preset index in LoadFromButton, so both
    // lists must have the same length. Testing this here as well as in InitWithPopup reports a
    // mismatch before the popup is looked up.
    if (mPresetButtons.size() != mLocalPresetManager->GetFactoryNames().size())
        THROW_EXCEPTION("Mseg Preset Browser : Number of buttons and presets don't match.");
    InitWithPopup(&ioShared.GetRequiredComponentAs<Widgets::IMessagePopup>(
        DialogVocabulary::kMessagePopupName, "msegpresetbrowser"));
}

void MsegPresetBrowser::InitWithPopup(Widgets::IMessagePopup* inPopup)
{
    if (mLocalPresetManager == nullptr)
        THROW_EXCEPTION("Mseg Preset Browser : no manager linked.");
    if (mPresetButtons.size() != mLocalPresetManager->GetFactoryNames().size())
        THROW_EXCEPTION("Mseg Preset Browser : Number of buttons and presets don't match.");
    mMessagePopup = inPopup;
    PlaceButtons();
}

// Button i goes to slot i - mOffset when it lies in the window; the others are hidden and sent to
// the back. With 3 slots, 8 buttons and mOffset 2, the buttons at 2, 3 and 4 are shown, and both
// scroll buttons are enabled because 2 > 0 and 2 + 3 < 8.
void MsegPresetBrowser::PlaceButtons()
{
    const size_t shown = mSlots.size();
    const size_t count = mPresetButtons.size();
    for (size_t i = 0; i < count; ++i)
    {
        SmartComponent& button = *mPresetButtons[i];
        if (i >= mOffset && i < mOffset + shown)
        {
            SmartComponent& slot = *mSlots[i - mOffset];
            juce::Rectangle<int> bounds = slot.getBounds();
            // Bounds are relative to the parent, so those of a slot under another parent are
            // converted to the coordinates of the button's parent.
            if (button.getParentComponent() != nullptr && slot.getParentComponent() != nullptr &&
                button.getParentComponent() != slot.getParentComponent())
                bounds =
                    button.getParentComponent()->getLocalArea(slot.getParentComponent(), bounds);
            button.setVisible(true);
            button.toFront(false);
            button.setBounds(bounds);
        }
        else
        {
            button.setVisible(false);
            button.toBack();
        }
    }
    if (mLeft != nullptr)
        mLeft->setEnabled(mOffset > 0);
    // More slots than buttons leaves nothing to scroll to.
    if (mRight != nullptr)
        mRight->setEnabled(mOffset + shown < count);
}

void MsegPresetBrowser::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // A layout can come before the children are found or after Forget has dropped them. Otherwise
    // the buttons are placed again, because the base layout may have moved the slots.
    if (!mSlots.empty() && !mPresetButtons.empty() && mLeft != nullptr && mRight != nullptr)
        PlaceButtons();
}

void MsegPresetBrowser::ScrollLeft()
{
    if (mOffset == 0)
        return;
    // The comparison keeps the unsigned subtraction from wrapping: from offset 2 with a step of 3
    // the window goes to 0.
    mOffset = mScrollStep < mOffset ? mOffset - mScrollStep : 0;
    PlaceButtons();
}

void MsegPresetBrowser::ScrollRight()
{
    const size_t shown = mSlots.size();
    const size_t count = mPresetButtons.size();
    if (mOffset + shown >= count)
        return;
    // The return above leaves only count > shown, so count - shown cannot wrap. It is the last
    // offset that fills the slots: with 8 buttons, 3 slots, offset 4 and a step of 3, min(7, 5)
    // gives 5.
    mOffset = std::min(mOffset + mScrollStep, count - shown);
    PlaceButtons();
}

void MsegPresetBrowser::LoadFromButton(size_t inIndex)
{
    if (mLocalPresetManager == nullptr)
        return;
    WrapperLib::IUndoSystem* undo = mUndoSystem ? mUndoSystem() : nullptr;
    // A transaction that is already open is left open for whoever began it, and no announcement is
    // pushed then.
    const bool opened = undo != nullptr && !undo->IsTransactionOpen();
    if (opened)
    {
        undo->BeginTransaction(kUndoName, false);
        // The pushed change can outlive the browser in the history, so it holds a SafePointer,
        // which turns null when the browser is deleted.
        juce::Component::SafePointer<MsegPresetBrowser> self(this);
        const auto announce = [self]
        {
            if (self != nullptr)
                self->mPresetLoaded();
            return true;
        };
        undo->PushLambdaChange(announce, announce, "");
    }
    if (mLocalPresetManager->LoadPreset(inIndex, mTarget))
        mPresetLoaded();
    else if (mMessagePopup != nullptr)
        Widgets::ShowErrorWithOk(*mMessagePopup, mLocalPresetManager->GetLastErrorMessage());
    // Reached after a failed load as well, so a transaction opened here does not stay open.
    if (opened)
        undo->EndTransaction(true);
}

void MsegPresetBrowser::onSmartComponentClicked(SmartComponent& inComponent,
                                                const juce::MouseEvent&)
{
    if (&inComponent == mLeft)
    {
        ScrollLeft();
        return;
    }
    if (&inComponent == mRight)
    {
        ScrollRight();
        return;
    }
    // The index counts from the first button, not from the first slot: with mOffset 2 a click on
    // the leftmost slot's button loads preset 2.
    const auto found = std::find(mPresetButtons.begin(), mPresetButtons.end(), &inComponent);
    if (found != mPresetButtons.end())
        LoadFromButton(static_cast<size_t>(found - mPresetButtons.begin()));
}

void MsegPresetBrowser::OnDeleted(SmartComponent& inComponent)
{
    const bool known = &inComponent == mLeft || &inComponent == mRight ||
                       std::find(mPresetButtons.begin(), mPresetButtons.end(), &inComponent) !=
                           mPresetButtons.end();
    if (!known)
        return;
    // The others still hold this browser as a listener.
    if (mLeft == &inComponent)
        mLeft = nullptr;
    if (mRight == &inComponent)
        mRight = nullptr;
    // The component being destroyed leaves the list first, so that Forget does not call it. Losing
    // one known button ends the work of the whole browser, as Forget drops the others too.
    std::erase(mPresetButtons, &inComponent);
    Forget();
}

void MsegPresetBrowser::UpdateViewFromModel(int32_t)
{
    const DeclarativeUI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return;
    const auto item = static_cast<size_t>(controller->GetCurrentItemIndex());
    // Items count from 1 unless mIndexAtZero is set: item 3 means target 2, or target 3 with the
    // flag.
    mTarget = mIndexAtZero ? item : item - 1;
}

bool RegisterMsegPresetBrowserWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"msegpresetbrowser", {}, 0, &MsegPresetBrowser::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
