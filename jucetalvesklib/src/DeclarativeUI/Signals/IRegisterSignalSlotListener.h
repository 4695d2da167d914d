#pragma once
// Creates signals and slots on a component's behalf, for names the component itself does not
// know (its parameter binding is one).
#include <string>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SmartComponent;

class IRegisterSignalSlotListener
{
public:
    virtual ~IRegisterSignalSlotListener() = default;
    // A listener that knows inName creates the signal (or slot), registers it on inOwner under
    // exactly that name and answers true; otherwise false.
    virtual bool CreateSignal(SmartComponent& inOwner, const std::string& inName) = 0;
    virtual bool CreateSlot(SmartComponent& inOwner, const std::string& inName) = 0;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
