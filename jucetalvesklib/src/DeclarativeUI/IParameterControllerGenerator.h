#pragma once
// The maker of the parameter controllers that widgets bind to. The UI builder is the generator of
// the widgets it builds; derived builders create the controllers of their own parameter manager.
#include <cstdint>

#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SmartComponent;
class IViewControlled;

class IParameterControllerGenerator
{
public:
    virtual ~IParameterControllerGenerator() = default;
    // A new controller for inParamId, owned by the caller; inComponent and inView may be null
    // (a constant read once during the build).
    virtual IParameterController* CreateController(int32_t inParamId, SmartComponent* inComponent,
                                                   IViewControlled* inView) = 0;
    virtual void RebindController(IParameterController* ioController, int32_t inParamId) = 0;
    virtual void OnControllerGeneratorHook() {}
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
