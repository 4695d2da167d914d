#pragma once
// The MIDI-learn hook of one param slot of a parameter binding: who learns (the owner), which
// component shows the learn state (the parent), the controller of the slot's parameter and the
// parameter's MIDI assignment. Only the record and its set-up live here; learning itself is
// the MIDI-assignment manager's.
#include <cstdint>

namespace juce
{
class Component;
}

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class IParameterController;

// The side that receives MIDI-learn requests of the hooks it owns.
class IMidiLearnOwner
{
public:
    virtual ~IMidiLearnOwner() = default;
};

class MidiAssignable
{
public:
    MidiAssignable() = default;

    // A null parent throws CException "Cannot have a parent null".
    void Init(IMidiLearnOwner* inOwner, juce::Component* inParent);
    // Binds the hook to the controller of its slot (null unbinds it). The hook is assignable
    // when it has an owner and the parameter accepts MIDI assignment; no MIDI configuration is
    // read yet, so the assignment stays none.
    void SetController(IParameterController* inController);

    IMidiLearnOwner* GetOwner() const { return mOwner; }
    juce::Component* GetParent() const { return mParent; }
    IParameterController* GetController() const { return mController; }
    bool IsAssignable() const { return mAssignable; }
    // -1 when the parameter has no MIDI assignment.
    int32_t GetAssignedChannel() const { return mAssignedChannel; }
    int32_t GetAssignedController() const { return mAssignedController; }

private:
    IMidiLearnOwner* mOwner = nullptr;
    juce::Component* mParent = nullptr;
    IParameterController* mController = nullptr;
    bool mAssignable = false;
    int32_t mAssignedChannel = -1;
    int32_t mAssignedController = -1;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
