#pragma once
// The one component of a built GUI that shows help texts about what the mouse is over and short
// notifications: one line in the description bar at the bottom of the editor, and a tooltip
// popup next to the hovered control. While a notification's timer runs, hover descriptions do
// not replace it. The bound variant asks the sound engine to describe the hovered parameter
// through two parameters: it writes the parameter's id into the first and reads the answer text
// from the second; an answer ending with "@" is incomplete and waits for the widget's own text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/widgets/TooltipComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class MessageManager : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::ISmartComponentListener,
                       public juce::MultiTimer,
                       public DeclarativeUI::ITimedMessageDisplay
{
public:
    static constexpr int kRequestTimer = 0;
    static constexpr int kNotificationTimer = 1;
    static constexpr int kRequestPeriodMs = 20;
    static constexpr const char* kDescriptionLabelName = "Toolbar_bottom_Description";

    explicit MessageManager(const std::string& inName);
    ~MessageManager() override;

    // "messagemanager": the bound manager when the node has a "multiple_params" child.
    static std::unique_ptr<juce::Component> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // The node's own attributes (and, for colours and "tooltip-root", its style's).
    void ReadAttributes(const rapidxml::xml_node<char>& inNode, DeclarativeUI::SShared& ioShared);

    void parentHierarchyChanged() override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void timerCallback(int inTimerId) override;
    bool CreateSignal(const std::string& inName) override;

    virtual void ShowPopup(const std::vector<MessageLine>& inLines,
                           DeclarativeUI::SmartComponent* inCustomLayout);
    virtual void PostDescription(const std::string& inText);

    // A notification: shown for inMilliseconds, hover descriptions wait until it ends.
    void ShowTimedMessage(const std::string& inText, int32_t inMilliseconds) override;
    void SetPopupAnchor(DeclarativeUI::SmartComponent* inComponent);
    void HidePopup();
    // Sets the bar's text when it differs (and emits nothing).
    void SetDescriptionText(const std::string& inText);

    TooltipComponent& GetPopup() { return mPopup; }
    bool IsPopupActive() const { return mPopupActive; }
    void SetPopupActive(bool inOn) { mPopupActive = inOn; }
    bool IsTextPopupActive() const { return mTextPopupActive; }
    void SetTextPopupActive(bool inOn) { mTextPopupActive = inOn; }
    bool IsPopupRequested() const { return mPopupRequested; }
    void SetPopupRequested(bool inOn) { mPopupRequested = inOn; }
    int32_t GetDescriptionMode() const { return mDescriptionMode; }
    void SetDescriptionMode(int32_t inMode) { mDescriptionMode = inMode; }
    MessageManager* GetLinkedManager() const { return mLinked; }
    void SetLinkedManager(MessageManager* inLinked) { mLinked = inLinked; }
    juce::Colour GetPopupTextColour() const { return mPopupTextColour; }
    DeclarativeUI::SmartComponent* GetDescriptionLabel() const { return mDescription; }
    void SetDescriptionLabel(DeclarativeUI::SmartComponent* inLabel) { mDescription = inLabel; }
    void SetPopupHost(DeclarativeUI::SmartComponent* inHost) { mPopupHost = inHost; }
    DeclarativeUI::SmartComponent* GetSmartParent() const { return mParent; }

protected:
    void EmitShowing(int inShowing);
    void HideEverything();

private:
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mShowing;
    DeclarativeUI::SmartComponent* mDescription = nullptr;
    TooltipComponent mPopup;
    DeclarativeUI::SmartComponent* mParent = nullptr;
    MessageManager* mLinked = nullptr;
    bool mPopupActive = true;
    bool mTextPopupActive = false;
    bool mPopupRequested = false;
    int32_t mDescriptionMode = 0;
    juce::Colour mPopupBackground{0xFF000000u};
    juce::Colour mPopupTextColour{0xFFFFFFFFu};
    bool mPopupTextColourGiven = false;
    std::string mTooltipRoot;
    DeclarativeUI::SmartComponent* mPopupHost = nullptr;
};

class MessageManagerControlled : public MessageManager, public DeclarativeUI::IViewControlled
{
public:
    static constexpr const char* kWaiting = "waitingforengine";

    MessageManagerControlled(const std::string& inName,
                             DeclarativeUI::IParameterControllerGenerator* inGenerator,
                             const std::vector<int32_t>& inParamIds);
    ~MessageManagerControlled() override;

    void ShowPopup(const std::vector<MessageLine>& inLines,
                   DeclarativeUI::SmartComponent* inCustomLayout) override;
    void PostDescription(const std::string& inText) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void timerCallback(int inTimerId) override;

    // The control under the mouse, null when it leaves.
    void SetHoveredControl(DeclarativeUI::IViewControlled* inControl);

    const std::string& GetStatus() const { return mStatus; }
    int32_t GetHoveredParamId() const { return mHoveredId; }

private:
    void ShowAnswer();

    DeclarativeUI::IViewControlled* mHovered = nullptr;
    std::string mLabel;
    std::string mStatus;
    std::string mValueText;
    std::string mParamName;
    int32_t mHoveredId = -1;
};

// Registers "messagemanager" with the shared components, and the tooltip managers it shows;
// false when "messagemanager" was refused (logged).
bool RegisterMessageManagerWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
