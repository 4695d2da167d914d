#pragma once
// Shows one of several envelope panels by the item index of a discrete parameter; in the synced
// form a second parameter picks, for item 2, between two versions of the third panel. Missing
// panels are skipped. Message thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"

namespace Talvesk::JuceTalveskLib
{
class EnvelopeTabbedGroup : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    using Node = rapidxml::xml_node<char>;
    using Panel = juce::Component::SafePointer<DeclarativeUI::SmartComponent>;

    static std::unique_ptr<EnvelopeTabbedGroup> Create(const Node& inNode, const std::string& inTitle,
                                                       DeclarativeUI::SShared& ioShared);

    // Throws unless 2 ids (synced) or 1 are given.
    EnvelopeTabbedGroup(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                        const std::vector<int32_t>& inIds, bool inSynced);

    void UpdateViewFromModel(int32_t inParamId) override;
    void onAllGUILoaded() override;
    void AddPanel(DeclarativeUI::SmartComponent* inPanel);

    int32_t GetCurrentPanel() const { return mCurrent; }

private:
    void SetPanelVisible(size_t inIndex, bool inVisible);

    std::vector<int32_t> mIds;
    std::vector<Panel> mPanels;
    int32_t mCurrent = 0;
    bool mSyncOn = false;
    bool mSynced = true;
};
} // namespace Talvesk::JuceTalveskLib
