#pragma once
// Several multi-column browsers sharing one place in the GUI: one of them (the active browser)
// is shown at a time; the dispatcher's slots act on it and the item signals it emits are emitted
// again by the dispatcher under the same names. A bound parameter, a slot or a click on another
// browser chooses which one is active.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/MultiColumnBrowser/IMCBBrowser.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
class MCBDispatcher : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlledWithParamList,
                      public IMCBBrowser::Listener
{
public:
    MCBDispatcher(const rapidxml::xml_node<char>& inNode, const std::string& inName,
                  DeclarativeUI::SShared* inShared);
    ~MCBDispatcher() override;
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Null (logged when there are browsers) while no browser is active.
    IMCBBrowser* GetActiveBrowser() const;
    void ActivateBrowser(uint64_t inIndex);
    void ActivateBrowserByName(const std::string& inName);
    const std::vector<IMCBBrowser*>& GetBrowsers() const { return mBrowsers; }
    std::optional<uint64_t> GetActiveIndex() const { return mActiveIndex; }
    const std::string& GetDefaultBrowser() const { return mDefaultBrowser; }

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void Show() override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    bool CreateSignal(const std::string& inName) override;
    bool CreateSlot(const std::string& inName) override;
    bool CreateSignal(SmartComponent& inOwner, const std::string& inName) override
    {
        return IViewControlledWithParamList::CreateSignal(inOwner, inName);
    }
    bool CreateSlot(SmartComponent& inOwner, const std::string& inName) override
    {
        return IViewControlledWithParamList::CreateSlot(inOwner, inName);
    }
    void UpdateViewFromModel(int32_t inParamId) override;

    void OnBrowserSignal(IMCBBrowser& inBrowser, std::string_view inSignal,
                         std::string inText) override;
    void OnBrowserUsed(IMCBBrowser& inBrowser) override;
    void OnBrowserHideRequest(IMCBBrowser& inBrowser) override;

private:
    MCBDispatcher(const std::string& inName, DeclarativeUI::ParamRoleDescription&& inRoles);
    using TextSignal = DeclarativeUI::Signal<void(const std::string&)>;
    // The active browser without the log line.
    IMCBBrowser* ActiveOrNull() const;

    std::unique_ptr<TextSignal> mItemNameChanged;
    std::unique_ptr<TextSignal> mParentItemNameChanged;
    std::unique_ptr<TextSignal> mFirstColumnItemNameChanged;
    std::unique_ptr<TextSignal> mItemPathChanged;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mActiveBrowserChanged;
    std::vector<IMCBBrowser*> mBrowsers;
    std::string mDefaultBrowser;
    std::optional<uint64_t> mActiveIndex;
};
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
