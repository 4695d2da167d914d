/*
 * Shows text about the hovered control in a description label and a popup. The plain manager shows
 * what callers hand it. The controlled one also asks the model: a repeating timer sends the
 * hovered id through its first parameter, the reply comes back through the second, and mStatus
 * holds it for the label and popup code. Attributes must be read before the two loading steps,
 * which use them to style the popup and to find its host.
 */
#include "jucetalvesklib/src/widgets/MessageManager.h"

#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/WindowVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/TooltipSettings.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/tooltips/RegisterTooltipManagers.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
MessageManager::MessageManager(const std::string& inName)
    : SmartComponent(inName), ISmartComponentListener(inName), mPopup(inName + "_Popup")
{
    // The manager itself lets clicks through to what lies below, while its children can still take
    // them.
    setInterceptsMouseClicks(false, true);
    mShowing = std::make_unique<DeclarativeUI::Signal<void(int)>>();
    RegisterSignal(WindowVocabulary::kIsShowingTooltipSignalName, mShowing.get());
    // The empty handler keeps this slot connectable; text sent to it is discarded.
    RegisterSlot<void(const std::string&)>(WindowVocabulary::kShowMsgWindowSlotName,
                                           [](const std::string&) {});
    RegisterSlot<void(const std::string&)>(
        WindowVocabulary::kShowMsgNotifSlotName, [this](const std::string& inText)
        { GuardUi("MessageManager show-msg-notif", [&] { PostDescription(inText); }); });
    // Replaces the mode read from the attributes while the GUI is running.
    RegisterSlot<void(int)>(WindowVocabulary::kShowDescriptionSlotName,
                            [this](int inMode) { mDescriptionMode = inMode; });
}

MessageManager::~MessageManager()
{
    stopTimer(kRequestTimer);
    stopTimer(kNotificationTimer);
    // The popup is a member here but a child of the host ShowPopup gave it to, so it leaves that
    // host before it is destroyed.
    if (auto* host = mPopup.getParentComponent())
        host->removeChildComponent(&mPopup);
}

std::unique_ptr<juce::Component> MessageManager::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    std::unique_ptr<MessageManager> manager;
    // The presence of this child node alone selects the subclass that talks to the model; both
    // kinds then read the same attributes.
    if (ioRequest.mNode.first_node("multiple_params") != nullptr)
    {
        DeclarativeUI::ParametersAttributes params = DeclarativeUI::GetParametersAttributes(
            &ioRequest.mNode, ioRequest.mTitle, shared, "param");
        manager = std::make_unique<MessageManagerControlled>(ioRequest.mTitle, &ioRequest.mBuilder,
                                                             params.mIds);
    }
    else
        manager = std::make_unique<MessageManager>(ioRequest.mTitle);
    DeclarativeUI::SmartComponent::GetSmartComponentAttribute(&ioRequest.mNode, *manager, shared);
    manager->ReadAttributes(ioRequest.mNode, shared);
    return manager;
}

void MessageManager::ReadAttributes(const rapidxml::xml_node<char>& inNode,
                                    DeclarativeUI::SShared& ioShared)
{
    const auto* node = &inNode;
    const auto* style = ioShared.GetStyleNode(node);
    mDescriptionMode = XMLUtils::GetIntAttributeWithVariables(
        WindowVocabulary::kShowDescriptionAttributeName, node, nullptr, 0,
        ioShared.mDoubleConstants, 2147483647);
    mPopupActive =
        XMLUtils::GetBoolAttributeWithConstants(WindowVocabulary::kPopupActiveAttributeName, node,
                                                nullptr, true, ioShared.mDoubleConstants);
    mTextPopupActive =
        XMLUtils::GetBoolAttributeWithConstants(WindowVocabulary::kTextPopupActiveAttributeName,
                                                node, nullptr, false, ioShared.mDoubleConstants);
    mPopupBackground = GetColourAttribute(WindowVocabulary::kPopupBgColorAttributeName, node, style,
                                          juce::Colour(0xFF000000u), ioShared);
    // The flag records that the attribute was found, because without it UpdateAfterChildrenLoading
    // falls back to the component's own text colour.
    if (const auto* text =
            XMLUtils::FindAttribute(WindowVocabulary::kPopupTextColorAttributeName, node, style))
    {
        mPopupTextColour = AColour::GetColourFromAttribute(text, ioShared);
        mPopupTextColourGiven = true;
    }
    // Only the name is kept; InitAfterAllGUILoaded looks the component up.
    if (const auto* root =
            XMLUtils::FindAttribute(WindowVocabulary::kTooltipRootAttributeName, node, style))
        mTooltipRoot = ioShared.ResolveConstants(std::string(root->value(), root->value_size()));
}

void MessageManager::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    if (auto* parent = dynamic_cast<SmartComponent*>(getParentComponent()))
        mParent = parent;
}

void MessageManager::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // A second chance to find the parent if parentHierarchyChanged has not stored one. Having no
    // SmartComponent as parent is an error at load time, since descriptions and popups are refused
    // without it.
    if (mParent == nullptr)
        mParent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (mParent == nullptr)
        throw CException("The parent component of toplevel " + getName().toStdString() +
                             " should be a smartcomponent",
                         "jucetalvesklib/src/widgets/MessageManager", 66);
    mPopup.SetRenderContext(GetRenderContext());
    // The fallback has to be settled before the colours go to the popup. The default text colour
    // is read back from the popup below, so SetTextColour must come before that too.
    if (!mPopupTextColourGiven)
        mPopupTextColour = std::as_const(*this).GetTextDrawable().GetTextColour();
    mPopup.SetBackgroundColour(mPopupBackground);
    mPopup.SetTextColour(mPopupTextColour.getARGB());
    mPopup.GetTextDrawable().SetJustification(GetTextDrawable().GetJustification());
    mPopup.GetTextDrawable().SetBaseFont(GetTextDrawable().GetFont());
    mPopup.SetDefaultColours(std::as_const(mPopup).GetTextDrawable().GetTextColour(), mPopupBackground);
}

void MessageManager::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    mPopupHost = mTooltipRoot.empty() ? ioShared.mRootComponent
                                      : &ioShared.GetRequiredComponent(mTooltipRoot);
    // A missing label is allowed: the pointer is then null and SetDescriptionText does nothing,
    // while the showing signal is still sent.
    const auto found = ioShared.mComponents.find(kDescriptionLabelName);
    mDescription = found != ioShared.mComponents.end() ? found->second : nullptr;
}

bool MessageManager::CreateSignal(const std::string& inName)
{
    return SmartComponent::CreateSignal(inName);
}

void MessageManager::EmitShowing(int inShowing)
{
    Emit(mShowing, inShowing);
}

void MessageManager::SetDescriptionText(const std::string& inText)
{
    if (mDescription == nullptr || mDescription->GetTextDrawable().GetText() == inText)
        return;
    mDescription->SetText(inText);
    mDescription->repaint();
}

void MessageManager::PostDescription(const std::string& inText)
{
    // Text that arrives during a timed message is dropped, not kept for later.
    if (mParent == nullptr || isTimerRunning(kNotificationTimer))
        return;
    SetDescriptionText(inText);
    EmitShowing(1);
}

void MessageManager::ShowTimedMessage(const std::string& inText, int32_t inMilliseconds)
{
    // PostDescription refuses text while this timer runs, so it is stopped first to let a new
    // message replace the old one, and started last. A 2000 ms message followed after 500 ms by
    // one of 1000 ms is gone 1500 ms after the first began.
    stopTimer(kNotificationTimer);
    PostDescription(inText);
    startTimer(kNotificationTimer, inMilliseconds);
}

void MessageManager::timerCallback(int inTimerId)
{
    if (inTimerId != kNotificationTimer)
        return;
    GuardUi("MessageManager notification timer",
            [&]
            {
                // The timer would repeat, so stopping it makes the message one-shot. A linked
                // manager gets the same callback and ends its own message along with this one.
                stopTimer(kNotificationTimer);
                EmitShowing(0);
                SetDescriptionText("");
                if (mLinked != nullptr)
                    mLinked->timerCallback(kNotificationTimer);
            });
}

void MessageManager::SetPopupAnchor(DeclarativeUI::SmartComponent* inComponent)
{
    mPopup.SetAnchor(inComponent);
}

void MessageManager::HideEverything()
{
    EmitShowing(0);
    SetDescriptionText("");
    if (mPopup.isTimerRunning())
        mPopup.stopTimer();
    mPopup.setVisible(false);
    mPopup.giveAwayKeyboardFocus();
}

void MessageManager::HidePopup()
{
    // Hiding now would wipe a timed message before its time is up.
    if (isTimerRunning(kNotificationTimer))
        return;
    HideEverything();
}

void MessageManager::ShowPopup(const std::vector<MessageLine>& inLines,
                               DeclarativeUI::SmartComponent* inCustomLayout)
{
    // When a condition fails nothing changes, so a popup already on screen stays as it is.
    if (mParent == nullptr || !(mPopupActive || mTextPopupActive) || !mPopupRequested ||
        inLines.empty())
        return;
    // Without a custom layout the height is 1.5 times the font size, truncated: size 15 gives 22.5
    // and a height of 22.
    if (inCustomLayout == nullptr)
        mPopup.setSize(mPopup.getWidth(),
                       static_cast<int>(1.5f * mPopup.GetTextDrawable().GetFontSize()));
    // Host, layout and stacking are set only when the popup comes up. While it is visible or its
    // timer runs, only the records change.
    if (!mPopup.isTimerRunning() && !mPopup.isVisible())
    {
        if (mPopupHost != nullptr)
        {
            mPopup.setVisible(true);
            mPopupHost->addAndMakeVisible(mPopup);
            // Placed as soon as it has a parent, not only at the next change of text.
            mPopup.UpdatePosition();
        }
        mPopup.SetCustomTooltip(inCustomLayout);
        mPopup.setAlwaysOnTop(true);
        mPopup.toFront(false);
    }
    mPopup.ShowRecords(inLines);
}

MessageManagerControlled::MessageManagerControlled(
    const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
    const std::vector<int32_t>& inParamIds)
    : MessageManager(inName), IViewControlled(inGenerator, inParamIds, this)
{
}

MessageManagerControlled::~MessageManagerControlled()
{
    // Not left to the base destructor, which runs after this class's members, read by the request
    // callback, are destroyed.
    stopTimer(kRequestTimer);
}

void MessageManagerControlled::SetHoveredControl(DeclarativeUI::IViewControlled* inControl)
{
    if (inControl != nullptr)
    {
        DeclarativeUI::IParameterController* controller = inControl->FindParamController(-1);
        const int32_t id = inControl->GetParamIdFromIdx(0);
        // Hovering the same parameter again keeps the current answer and the running timer instead
        // of going back to waiting.
        if (id == mHoveredId)
            return;
        mHovered = inControl;
        mHoveredId = id;
        mStatus = kWaiting;
        mLabel = inControl->GetParamTooltipName(-1);
        mParamName = controller != nullptr ? controller->GetName() : "";
        mValueText = controller != nullptr ? controller->GetValueText() : "";
        startTimer(kRequestTimer, kRequestPeriodMs);
        return;
    }
    // The hover state is cleared before PostDescription is called, because that method picks its
    // branch by mStatus and mHoveredId; with both reset, the blank text can reach the label.
    mHovered = nullptr;
    mHoveredId = -1;
    mStatus.clear();
    mValueText.clear();
    mParamName.clear();
    if (!IsPopupActive() && !IsTextPopupActive())
        PostDescription("");
    const bool barShowing =
        GetDescriptionLabel() != nullptr && GetDescriptionLabel()->isVisible();
    if ((barShowing || GetPopup().isVisible()) && !isTimerRunning(kNotificationTimer))
        HideEverything();
    stopTimer(kRequestTimer);
}

void MessageManagerControlled::timerCallback(int inTimerId)
{
    // Other ids go to the base class, which needs the notification tick to end a timed message.
    if (inTimerId != kRequestTimer)
    {
        MessageManager::timerCallback(inTimerId);
        return;
    }
    GuardUi("MessageManagerControlled request timer",
            [&]
            {
                if (mHovered == nullptr)
                    return;
                // The value text is refreshed on each tick, as the value can change during the
                // hover. The id travels as a float, which is exact for whole numbers up to
                // 16,777,216.
                if (auto* controller = mHovered->FindParamController(-1))
                    mValueText = controller->GetValueText();
                if (auto* request = FindParamController(GetParamIdFromIdx(0)))
                    request->SetValueFromGui(static_cast<float>(mHoveredId), true);
            });
}

void MessageManagerControlled::UpdateViewFromModel(int32_t inParamId)
{
    GuardUi("MessageManagerControlled answer",
            [&]
            {
                // The count is tested before index 1 is used. Updates from parameters other than
                // the second are not answers and are ignored.
                if (mHoveredId == -1 || GetParamCount() < 2 || inParamId != GetParamIdFromIdx(1))
                    return;
                auto* answer = FindParamController(inParamId);
                if (answer == nullptr)
                    return;
                mStatus = answer->GetDataAsString();
                ShowAnswer();
            });
}

// Presents a finished answer. With the label "Gain" and the answer "-3 dB", an active popup gets
// the answer and the description only "Gain"; without popups the description reads "Gain: -3 dB".
// Both descriptions need mode 0: mode 1 shows posted text alone, and mode 2 adds the answer in
// PostDescription.
void MessageManagerControlled::ShowAnswer()
{
    // An answer ending with "@" waits for the widget's own text.
    if (mStatus.empty() || mStatus.back() == '@' || mStatus == kWaiting)
        return;
    if (IsPopupActive() || IsTextPopupActive())
    {
        MessageLine line;
        line.mParamId = mHoveredId;
        line.mTitle = mLabel;
        line.mValueText = mStatus;
        line.mColour = 0x00FFFFFFu;
        line.mNumberText = mValueText;
        line.mName = mParamName;
        DeclarativeUI::SmartComponent* layout =
            mHovered != nullptr && mHovered->GetOwner() != nullptr
                ? GetTooltipSettings(*mHovered->GetOwner()).mContainer
                : nullptr;
        // The base version is named because this class's ShowPopup drops lines while a finished
        // answer is held for a hovered control.
        MessageManager::ShowPopup({line}, layout);
        if (GetDescriptionMode() == 0 && GetSmartParent() != nullptr)
        {
            SetDescriptionText(mLabel);
            EmitShowing(1);
        }
        return;
    }
    if (GetDescriptionMode() == 0 && GetSmartParent() != nullptr)
    {
        SetDescriptionText(mLabel + ": " + mStatus);
        EmitShowing(1);
    }
}

// Combines the widget's text with the held answer. Mode 0 completes an answer ending with "@":
// "Cutoff@" and "12 kHz" become "Cutoff, 12 kHz", and with the mark gone, later text is not
// appended again. Mode 2 writes label and answer, then the text in square brackets. Failing those,
// the text appears alone if nothing is hovered, no answer is held or the mode is 1.
void MessageManagerControlled::PostDescription(const std::string& inText)
{
    const bool canShow = GetSmartParent() != nullptr && !isTimerRunning(kNotificationTimer);
    const int32_t mode = GetDescriptionMode();
    if (mode == 0 && !mStatus.empty() && mStatus.back() == '@')
    {
        mStatus.back() = inText.empty() ? ' ' : ',';
        mStatus += " " + inText;
        if (canShow)
        {
            SetDescriptionText(mStatus);
            EmitShowing(1);
        }
        return;
    }
    if (mode == 2 && !mStatus.empty() && mStatus != kWaiting)
    {
        if (GetSmartParent() != nullptr)
        {
            std::string text = mLabel + ": " + mStatus;
            if (!inText.empty())
                text += " [" + inText + "]";
            SetDescriptionText(text);
            EmitShowing(1);
        }
        return;
    }
    if ((mHoveredId == -1 || mStatus.empty() || mode == 1) && canShow)
    {
        SetDescriptionText(inText);
        EmitShowing(1);
    }
}

void MessageManagerControlled::ShowPopup(const std::vector<MessageLine>& inLines,
                                         DeclarativeUI::SmartComponent* inCustomLayout)
{
    // The marked answer, without its "@", becomes the first line above the widget's own. In mode 0
    // PostDescription overwrites the mark, so this branch applies only until that happens.
    if (!mStatus.empty() && mStatus.back() == '@')
    {
        std::vector<MessageLine> lines;
        MessageLine first;
        first.mParamId = mHoveredId;
        first.mTitle = mLabel;
        first.mValueText = mStatus.substr(0, mStatus.size() - 1);
        lines.push_back(first);
        lines.insert(lines.end(), inLines.begin(), inLines.end());
        MessageManager::ShowPopup(lines, inCustomLayout);
        return;
    }
    // While an unmarked answer is held for a hovered control, the widget's lines are dropped,
    // since ShowAnswer fills the popup itself.
    if (mHoveredId == -1 || mStatus.empty())
        MessageManager::ShowPopup(inLines, inCustomLayout);
}

bool RegisterMessageManagerWidgets()
{
    // The result covers this creator only; the tooltip managers are registered whether it succeeds
    // or not.
    const bool registered =
        DeclarativeUI::RegisterSharedComponentCreator("messagemanager", &MessageManager::Create);
    RegisterTooltipManagers();
    return registered;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
