#pragma once
// Puts components into one of four colour-coded groups: each entry has a discrete parameter
// holding its group (0 none, 1 to 4). In edit mode a click on an entry's component moves it into
// the current group or out of it; borders show the groups, and signals tell which groups are
// empty. Group numbers outside 0..4 are refused at build and logged and ignored at run time.
#include <array>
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

namespace Talvesk::JuceTalveskLib
{
struct GroupEntry
{
    int32_t mParamId = -1;
    std::vector<DeclarativeUI::SmartComponent*> mComponents;
};

class GroupDispatcher : public DeclarativeUI::ISmartComponentListener,
                        public DeclarativeUI::IViewControlled,
                        public DeclarativeUI::Signals,
                        public DeclarativeUI::Slots
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;

    static constexpr int32_t kGroups = 4;
    static constexpr juce::uint32 kUngroupedColour = 0xff5e5e62u;
    static constexpr juce::uint32 kUngroupedEditColour = 0xffffffffu;
    static constexpr float kGroupedDash = -1.0f;
    static constexpr float kUngroupedDash = 2.0f;
    static juce::uint32 GroupColour(int32_t inGroup);

    // Throws CException.
    static std::unique_ptr<GroupDispatcher> Create(const Node& inNode, const std::string& inTitle,
                                                   DeclarativeUI::SShared& ioShared);

    GroupDispatcher(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                    std::vector<GroupEntry> inEntries);
    ~GroupDispatcher() override;

    void onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&) override;
    // A component deleted while the action lives is dropped from its entry.
    void OnDeleted(SmartComponent& inComponent) override;
    void UpdateViewFromModel(int32_t inParamId) override;

    void SetCurrentGroup(int32_t inGroup);
    void SetEditMode(bool inOn);
    void ClearGroup(int32_t inGroup);
    void RecountGroups();
    void RefreshAll();

    int32_t GetCurrentGroup() const { return mCurrentGroup; }
    bool IsEditMode() const { return mEditMode; }
    int32_t GetCount(int32_t inGroup) const { return mCounters.at(static_cast<size_t>(inGroup)); }

private:
    int32_t GroupOf(const GroupEntry& inEntry) const;
    void WriteGroup(const GroupEntry& inEntry, int32_t inGroup);
    static bool IsGroup(int32_t inGroup) { return inGroup >= 0 && inGroup <= kGroups; }

    std::vector<GroupEntry> mEntries;
    std::array<int32_t, kGroups + 1> mCounters{};
    int32_t mCurrentGroup = 0;
    bool mEditMode = false;
    DeclarativeUI::Signal<void(int, int)> mGroupChanged;
    DeclarativeUI::Signal<void(int)> mSelectGroup;
    DeclarativeUI::Signal<void(int)> mGroupIsNonEmpty;
    DeclarativeUI::Signal<void(int)> mGroupIsEmpty;
};
} // namespace Talvesk::JuceTalveskLib
