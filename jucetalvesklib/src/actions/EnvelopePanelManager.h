#pragma once
// Keeps the editing panel of the selected envelope visible: a selector parameter names one of N
// envelopes, each envelope has a mode parameter, and the panel matching the selected envelope's
// mode is shown while the others are hidden. EnvelopePanelManager chooses among three panels by
// the mode's item index; MsegPanelManager among two (and their preset components) on whether
// the mode is above 0. The panels are found at creation and not owned.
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
class PanelManagerBase : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    using Node = rapidxml::xml_node<char>;
    using Panel = juce::Component::SafePointer<DeclarativeUI::SmartComponent>;

    // Throws unless exactly inEnvelopes + 1 parameters are given.
    PanelManagerBase(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                     const std::vector<int32_t>& inIds, int32_t inEnvelopes);

    void UpdateViewFromModel(int32_t inParamId) override;
    void onAllGUILoaded() override;

    int32_t GetSelectedEnvelope() const { return mSelected; }
    int32_t GetShownPanel() const { return mShown; }

protected:
    static std::vector<int32_t> ReadIds(const Node& inNode, const std::string& inTitle, DeclarativeUI::SShared& ioShared);
    // The choice the deciding parameter gives.
    virtual int32_t Choose(const DeclarativeUI::IParameterController& inDeciding) const = 0;
    virtual void Show(int32_t inChoice) = 0;

    std::vector<int32_t> mIds;
    int32_t mEnvelopes = 0;
    int32_t mSelected = 0;
    int32_t mShown = 0;
    std::vector<Panel> mPanels;
};

class EnvelopePanelManager : public PanelManagerBase
{
public:
    static std::unique_ptr<EnvelopePanelManager> Create(const Node& inNode, const std::string& inTitle,
                                                        DeclarativeUI::SShared& ioShared);
    using PanelManagerBase::PanelManagerBase;

private:
    int32_t Choose(const DeclarativeUI::IParameterController& inDeciding) const override;
    void Show(int32_t inChoice) override;
};
} // namespace Talvesk::JuceTalveskLib
