#pragma once
// Makes pages (an optional button plus components) mutually exclusive: activating a page shows
// its components, hides the others, lights its button and tells listeners through signals. The
// controlled form follows a discrete parameter whose item index is the page index.
//
// The builder's tab setup adds the pages and applies the "default" node. An invalid index met
// there ends the build; met later (a slot, a parameter with more items than pages) it is
// logged on "gui" and changes nothing, since slots and notifications must not throw.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
class ButtonBase;

struct TabbedGroupPage
{
    ButtonBase* mButton = nullptr;
    std::vector<DeclarativeUI::SmartComponent*> mComponents;
};

class TabbedGroup : public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::Signals,
                    public DeclarativeUI::Slots,
                    public DeclarativeUI::ITabbedGroup
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;

    // "tabbed_group": the controlled form when the "default" child carries "param".
    static std::unique_ptr<TabbedGroup> Create(const Node& inNode, const std::string& inTitle,
                                               DeclarativeUI::SShared& ioShared);
    // "resizable_tabbed_group", chosen the same way.
    static std::unique_ptr<TabbedGroup> CreateResizable(const Node& inNode, const std::string& inTitle,
                                                        DeclarativeUI::SShared& ioShared);

    explicit TabbedGroup(const std::string& inTitle);
    ~TabbedGroup() override;

    void onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnMouseEnter(SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnDeleted(SmartComponent& inComponent) override;

    virtual void CheckParameterItems() {}
    // An invalid index is logged and ignored.
    virtual void SetActivePage(int32_t inIndex, bool inByClick);
    virtual void OnButtonActivated(SmartComponent& inComponent);
    virtual void SetSinglePageActive(bool inOn);
    // Reads the attributes; throws CException.
    virtual void InitFromXML(const Node& inNode, const std::string& inName, DeclarativeUI::SShared& ioShared);

    void ShowPage(int32_t inIndex);
    void HidePage(int32_t inIndex);
    void AllVisible();

    // The builder's tab setup. Throws CException.
    void AddPage(SmartComponent* inControl, const std::vector<SmartComponent*>& inComponents,
                 SmartComponent* inOffComponent) override;
    size_t GetPageCount() const override { return mPages.size(); }
    const std::vector<SmartComponent*>& GetPageComponents(size_t inPage) const override;
    SmartComponent* GetOffComponent() const override { return mOffComponent; }
    void SwitchSinglePage(bool inOn) override { SetSinglePageActive(inOn); }
    // The initial page: an index outside the pages throws.
    void SelectPage(int32_t inIndex, bool inByClick) override;
    bool IsSetActiveOnShow() const override { return mSetActiveOnShow; }
    void UpdateFromParam() override { CheckParameterItems(); }

    int32_t GetPreviousPage() const { return mPreviousPage; }
    const std::vector<TabbedGroupPage>& GetPages() const { return mPages; }

protected:
    static std::unique_ptr<TabbedGroup> Make(const Node& inNode, const std::string& inTitle,
                                             DeclarativeUI::SShared& ioShared, bool inResizable);
    // Activation as the plain group does it; false (logged) for an index outside the pages.
    bool ActivatePage(int32_t inIndex, bool inByClick);
    // The plain button handling; inPlain activates through ActivatePage, else SetActivePage.
    void HandleButton(SmartComponent& inComponent, bool inPlain);
    bool IsValidIndex(int32_t inIndex) const
    {
        return inIndex >= 0 && static_cast<size_t>(inIndex) < mPages.size();
    }
    int32_t GetAllOffIndex() const { return mAllOffIndex; }
    void EmitSwitchVisible(int32_t inIndex) { mSwitchVisible(inIndex); }
    void EmitChangeFinishedForComponent(int32_t inIndex) { mChangeFinishedForComponent(inIndex); }
    void EmitChangeFinished() { mChangeFinished(); }

private:
    void Listen(SmartComponent* inComponent);
    void RegisterPageSlots(int32_t inIndex);
    void Shown(SmartComponent* inComponent, bool inShown);

    DeclarativeUI::Signal<void(int)> mSwitchVisible;
    DeclarativeUI::Signal<void(int)> mSwitchVisibleByClick;
    DeclarativeUI::Signal<void()> mChangeFinished;
    DeclarativeUI::Signal<void(int)> mChangeFinishedForComponent;
    std::vector<TabbedGroupPage> mPages;
    SmartComponent* mOffComponent = nullptr;
    bool mSelectOnMouseEntry = false;
    int32_t mAllOffIndex = -1;
    bool mSetActiveOnShow = true;
    bool mBringToFront = false;
    bool mBringControlsToFront = false;
    bool mCloseInsteadOfOpen = false;
    int32_t mPreviousPage = -1;
};

// The group bound to one discrete parameter: the page always follows the parameter's item.
class TabbedGroupControlled : public TabbedGroup, public DeclarativeUI::IViewControlled
{
public:
    TabbedGroupControlled(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                          int32_t inParamId);

    void onAllGUILoaded() override;
    void CheckParameterItems() override;
    void SetActivePage(int32_t inIndex, bool inByClick) override;
    // The initial page is the parameter's: the "default" node's index is not read.
    void SelectPage(int32_t inIndex, bool inByClick) override { SetActivePage(inIndex, inByClick); }
    void OnButtonActivated(SmartComponent& inComponent) override;
    void InitFromXML(const Node& inNode, const std::string& inName, DeclarativeUI::SShared& ioShared) override;
    void UpdateViewFromModel(int32_t inParamId) override;

    // The parameter's item index (0 without items).
    int32_t GetParameterIndex() const;

private:
    bool IsFrozen() const { return mLoaded && mNoChangeAfterInit; }
    int32_t ItemCount() const;
    // Writes item inIndex inside a gesture, with notification.
    void WriteItem(int32_t inIndex);
    void WriteValue(float inValue);

    int32_t mParamId;
    bool mLoaded = false;
    bool mNoChangeAfterInit = false;
};

// Fits a base component to the active page's component, plus a margin.
class ResizableTabbedGroupBase
{
public:
    static constexpr int32_t kResizeWidth = 1;
    static constexpr int32_t kResizeHeight = 2;

    virtual ~ResizableTabbedGroupBase() = default;
    // inWidth and inHeight not above 0 take the component's own size.
    virtual void SetBaseComponent(DeclarativeUI::SmartComponent* inComponent, int32_t inWidth, int32_t inHeight);
    void SetResizeFlags(int32_t inFlags) { mResizeFlags = inFlags; }
    // Reads "base-component", "base-w", "base-h" and "resize-flags". Throws CException.
    void ReadResizeAttributes(const rapidxml::xml_node<char>& inNode, DeclarativeUI::SShared& ioShared);
    void ResizeBaseComponent(DeclarativeUI::SmartComponent* inComponent);

    DeclarativeUI::SmartComponent* GetBaseComponent() const { return mBaseComponent.getComponent(); }
    DeclarativeUI::SmartComponent* GetCurrentComponent() const { return mCurrentComponent.getComponent(); }

protected:
    // The component shown for the group: the visible off component, else the first visible first
    // component of a page.
    static DeclarativeUI::SmartComponent* ShownComponent(const TabbedGroup& inGroup);
    void FitShown(const TabbedGroup& inGroup, DeclarativeUI::SmartComponent& inResized);
    // Forgets the base when it is the one deleted; answers whether it was.
    bool ForgetBase(const DeclarativeUI::SmartComponent& inDeleted);

    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mBaseComponent;
    int32_t mBaseWidth = 0;
    int32_t mBaseHeight = 0;
    int32_t mResizeFlags = kResizeHeight;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mCurrentComponent;
};

class ResizableTabbedGroup : public TabbedGroup, public ResizableTabbedGroupBase
{
public:
    using TabbedGroup::TabbedGroup;

    void OnResized(SmartComponent& inComponent) override;
    void OnDeleted(SmartComponent& inComponent) override;
    // Throws CException when a page has more than one component.
    void onAllGUILoaded() override;
    void SetActivePage(int32_t inIndex, bool inByClick) override;
    void SetSinglePageActive(bool inOn) override;
    void SetBaseComponent(SmartComponent* inComponent, int32_t inWidth, int32_t inHeight) override;
};

class ResizableTabbedGroupControlled : public TabbedGroupControlled, public ResizableTabbedGroupBase
{
public:
    using TabbedGroupControlled::TabbedGroupControlled;

    void OnResized(SmartComponent& inComponent) override;
    void OnDeleted(SmartComponent& inComponent) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void SetBaseComponent(SmartComponent* inComponent, int32_t inWidth, int32_t inHeight) override;
};
} // namespace Talvesk::JuceTalveskLib
