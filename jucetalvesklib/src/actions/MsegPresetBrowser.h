#pragma once
// A strip of preset buttons over the factory presets of a LocalPresetManager, a few shown at a
// time in fixed slots between a left and a right scroll button. A button loads its preset into
// the target a discrete parameter chooses, as one undo step. The buttons, slots and scroll
// buttons are children of the description found by name: <name>_ScrollLeft, <name>_ScrollRight,
// <name>_Slot1.., <name>_Preset1..
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/actions/LocalPresetManager.h"

namespace Talvesk::WrapperLib
{
class IUndoSystem;
}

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

class MsegPresetBrowser : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public LocalPresetManager::GuiHandler
{
public:
    static constexpr const char* kUndoName = "MSEG Envelope : Preset Load";

    MsegPresetBrowser(const std::string& inName,
                      DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId);
    ~MsegPresetBrowser() override;

    // "msegpresetbrowser".
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Finds the scroll buttons (CException when one is missing), the slots and the buttons.
    void UpdateAfterChildrenLoading() override;
    // Throws CException without a manager, when buttons and factory presets differ in number, or
    // without the shared message popup.
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    // The checks of InitAfterAllGUILoaded with a popup given (tests), then the placing.
    void InitWithPopup(Widgets::IMessagePopup* inPopup);
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inComponent) override;
    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;

    void ScrollLeft();
    void ScrollRight();
    // Loads factory preset inIndex into the target as one undo step.
    void LoadFromButton(size_t inIndex);
    void PlaceButtons();

    size_t GetOffset() const { return mOffset; }
    size_t GetTarget() const { return mTarget; }
    size_t GetScrollStep() const { return mScrollStep; }
    void SetScrollStep(size_t inStep) { mScrollStep = inStep; }
    void SetIndexAtZero(bool inOn) { mIndexAtZero = inOn; }
    const std::vector<DeclarativeUI::SmartComponent*>& GetSlots() const { return mSlots; }
    const std::vector<DeclarativeUI::SmartComponent*>& GetPresetButtons() const
    {
        return mPresetButtons;
    }
    DeclarativeUI::SmartComponent* GetLeftButton() const { return mLeft; }
    DeclarativeUI::SmartComponent* GetRightButton() const { return mRight; }
    DeclarativeUI::Signal<void()>& GetPresetLoadedSignal() { return mPresetLoaded; }
    // The editor's history; null without one.
    std::function<WrapperLib::IUndoSystem*()> mUndoSystem;

private:
    void Forget();

    std::vector<DeclarativeUI::SmartComponent*> mSlots;
    DeclarativeUI::SmartComponent* mLeft = nullptr;
    DeclarativeUI::SmartComponent* mRight = nullptr;
    std::vector<DeclarativeUI::SmartComponent*> mPresetButtons;
    Widgets::IMessagePopup* mMessagePopup = nullptr;
    size_t mOffset = 0;
    size_t mTarget = 0;
    size_t mScrollStep = 1;
    bool mIndexAtZero = false;
    DeclarativeUI::Signal<void()> mPresetLoaded;
};

// Registers "msegpresetbrowser" with the widget factory; false when it was refused (logged).
bool RegisterMsegPresetBrowserWidget();
} // namespace Talvesk::JuceTalveskLib
