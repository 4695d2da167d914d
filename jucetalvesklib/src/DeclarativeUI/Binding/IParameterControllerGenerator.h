#pragma once
// The factory of parameter controllers that the UI builder hands to every parameter binding.
#include <cstdint>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class IParameterController;
class IViewControlled;
class SmartComponent;

class IParameterControllerGenerator
{
public:
    virtual ~IParameterControllerGenerator() = default;
    // A new controller of inParamId, owned by the caller; also asked for -1 (an unknown
    // macro parameter name). inOwner may be null.
    virtual IParameterController* CreateController(int32_t inParamId, SmartComponent* inOwner,
                                                   IViewControlled* inBinding) = 0;
    // Re-targets a controller to another parameter; -1 releases it before the binding
    // deletes it.
    virtual void RebindController(IParameterController* ioController, int32_t inParamId) = 0;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
