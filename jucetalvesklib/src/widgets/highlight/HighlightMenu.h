#pragma once
// The tips button: opens the menu that shows tips, switches their edit mode or removes all of
// them (after a confirmation in the shared message popup). It also watches another button of the
// editor: hovering that one shows the tips ("highlight-hover"), clicking it keeps them shown
// while tips are on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}
namespace Widgets
{
class IMessagePopup;
}

class HighlightMenu : public Button,
                      public DeclarativeUI::IViewControlled,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    enum Choice : int
    {
        kDismissed = 0,
        kShowTips = 1,
        kEditTips = 2,
        kRemoveAll = 3,
    };
    struct Item
    {
        int mId = 0;
        std::string mText;
        bool mTicked = false;
    };

    // inParamIds: "highlight-on", "highlight-edit", "highlight-hover". Throws CException when
    // one is missing.
    HighlightMenu(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                  const std::vector<int32_t>& inParamIds, std::string inWatchedButton = {});
    ~HighlightMenu() override;

    // "highlightmenu": the button's toggle attributes, the three parameters and "button".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // Finds the shared "MessagePopup" (required) and the watched button (when it exists).
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    const std::string& GetWatchedButtonName() const { return mWatchedName; }
    DeclarativeUI::SmartComponent* GetWatchedButton() const { return mWatched; }
    void Watch(DeclarativeUI::SmartComponent* inButton);

    // The items under the "Sound Design Tips" header; a separator stands before "Remove All".
    std::vector<Item> Items() const;
    void ApplyChoice(int inChoice);
    // The shared popup; it may go before the menu does.
    void SetPopup(Widgets::IMessagePopup* inPopup);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void UpdateViewFromModel(int32_t) override {}

    // The watched button's events.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseEnter(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMouseExit(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inComponent) override;

    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    using DeclarativeUI::SmartComponent::CreateSignal;
    using DeclarativeUI::SmartComponent::CreateSlot;

private:
    float Value(size_t inRole) const;
    void SetValue(size_t inRole, float inValue);

    std::string mWatchedName;
    DeclarativeUI::SmartComponent* mWatched = nullptr;
    DeclarativeUI::Signal<void()> mRemoveAll;
    juce::Component::SafePointer<juce::Component> mPopupComponent;
    Widgets::IMessagePopup* mPopup = nullptr;
};
} // namespace Talvesk::JuceTalveskLib
