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
} // namespace Talvesk::JuceTalveskLib
