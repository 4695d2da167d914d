#pragma once
// The two-panel form of the envelope panel manager, with a preset component beside each panel.
#include "jucetalvesklib/src/actions/EnvelopePanelManager.h"

namespace Talvesk::JuceTalveskLib
{
class MsegPanelManager : public PanelManagerBase
{
public:
    static std::unique_ptr<MsegPanelManager> Create(const Node& inNode, const std::string& inTitle,
                                                    DeclarativeUI::SShared& ioShared);
    using PanelManagerBase::PanelManagerBase;

private:
    int32_t Choose(const DeclarativeUI::IParameterController& inDeciding) const override;
    void Show(int32_t inChoice) override;

    std::vector<Panel> mPresets;
};
} // namespace Talvesk::JuceTalveskLib
