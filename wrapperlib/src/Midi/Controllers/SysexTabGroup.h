#pragma once
// The non-visual actions of a SysEx UI description. A tab group makes a set of buttons the
// tabs of one bar (exactly one on; pressing another switches), shows the components of the
// active tab and hides those of the others, and publishes the change by signals and slots.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::WrapperLib
{
class SysexButton;
class SysexComponent;
class SysexShared;

class ISysexAction : public JuceTalveskLib::DeclarativeUI::Signals,
                     public JuceTalveskLib::DeclarativeUI::Slots
{
public:
    explicit ISysexAction(std::string inName) : mName(std::move(inName)) {}
    ~ISysexAction() override = default;
    // Once the whole description is built.
    virtual void OnAllComponentsBuilt(SysexShared& ioShared) { (void)ioShared; }
    const std::string& GetName() const { return mName; }

private:
    std::string mName;
};

class SysexTabGroup : public ISysexAction
{
public:
    explicit SysexTabGroup(std::string inTitle);
    ~SysexTabGroup() override;

    // "all-off-idx", the "default" and "controller" children; throws on a bad reference.
    void SetAttributes(const rapidxml::xml_node<char>& inNode, SysexShared& ioShared);
    void ParseControllerChild(const rapidxml::xml_node<char>& inNode, SysexShared& ioShared);
    void SetState(uint64_t inIndex, bool inExclusive, bool inNotify);
    void OnAllComponentsBuilt(SysexShared& ioShared) override;

    std::string_view GetTitle() const { return GetName(); }
    int64_t GetCurrent() const { return mCurrent; }
    size_t GetTabCount() const { return mButtons.size(); }

private:
    struct Tab
    {
        std::set<SysexComponent*> mComponents;
        std::unique_ptr<JuceTalveskLib::DeclarativeUI::Signal<void(int)>> mActivated;
    };
    Tab& TabOf(size_t inIndex) { return mTabs.at(mButtons[inIndex]); }

    std::vector<SysexButton*> mButtons;
    std::map<SysexButton*, Tab> mTabs;
    int64_t mCurrent = -1;
    int64_t mDefaultIndex = 0;
    int64_t mAllOffIndex = -1;
    JuceTalveskLib::DeclarativeUI::Signal<void(int)> mStateChanged;
    // Dropped with the group, so that buttons that outlive it never call into it.
    std::vector<boost::signals2::scoped_connection> mButtonConnections;
};
} // namespace Talvesk::WrapperLib
