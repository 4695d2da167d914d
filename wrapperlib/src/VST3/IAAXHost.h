#pragma once
// The service the AAX plug-in offers the editor it hosts, and the plain base through which the
// editor view receives it. The AAX plug-in declares the same two classes with the same names and
// finds the base with a run-time cast from the view it was given; keep both layouts as they are.
#include <cstdint>

namespace Talvesk
{
class IAAXHost
{
public:
    // inEvent: 0 mouse down, 1 mouse up, 2 mouse drag on a control of that parameter.
    virtual void HandleParameterMouseEvent(int32_t inParamIndex, int32_t inEvent) = 0;

protected:
    // Never deleted through this interface: the AAX plug-in owns its host.
    ~IAAXHost() = default;
};

class AAXHostNotifier
{
public:
    // Null until the AAX plug-in sets it after creating the editor.
    IAAXHost* mAAXHost = nullptr;
};
} // namespace Talvesk
