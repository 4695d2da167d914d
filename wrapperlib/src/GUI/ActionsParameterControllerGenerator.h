#pragma once
// The parameter controllers of the description's non-visual actions: the same controllers as
// the widgets', without a widget or a view behind them.
#include <cstdint>

#include "jucetalvesklib/src/DeclarativeUI/IParameterControllerGenerator.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
}

namespace Talvesk::WrapperLib
{
class IParamManager;
class IGuiParamContext;

class ActionsParameterControllerGenerator
    : public JuceTalveskLib::DeclarativeUI::IParameterControllerGenerator
{
public:
    explicit ActionsParameterControllerGenerator(IParamManager& inParams,
                                                 IGuiParamContext* inContext = nullptr);

    JuceTalveskLib::DeclarativeUI::IParameterController*
    CreateController(int32_t inParamId, JuceTalveskLib::DeclarativeUI::SmartComponent* inComponent,
                     JuceTalveskLib::DeclarativeUI::IViewControlled* inView) override;
    void RebindController(JuceTalveskLib::DeclarativeUI::IParameterController* ioController,
                          int32_t inParamId) override;
    JuceTalveskLib::IPresetManager* GetPresetManager() const;

private:
    IParamManager& mParams;
    IGuiParamContext* mContext;
};
} // namespace Talvesk::WrapperLib
