#pragma once
// The MIDI-learn hook of one param slot of a parameter binding: who learns (the owner), which
// component shows the learn state (the parent), the controller of the slot's parameter and the
// parameter's MIDI assignment. Only the record, its set-up and what the widget shows of the
// learn state live here; learning itself is the MIDI-assignment manager's, which sets that
// state.
#include <cstdint>

namespace juce
{
class Component;
class Graphics;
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

// What a widget shows of MIDI learn, set by the side that runs the assignment modes.
struct MidiLearnDisplay
{
    // An assignment mode is on and the widget shows its mark of that mode.
    bool mShown = false;
    // The widget is the one selected for learning.
    bool mSelected = false;
    // The pointer is over the widget while learning.
    bool mHovered = false;
};

class MidiAssignable
{
public:
    // The learn colours (ARGB) before their alpha is set to 128.
    static constexpr uint32_t kAssignedLearnColour = 0xFF2ECC40u;
    static constexpr uint32_t kUnassignedLearnColour = 0xFFFF851Bu;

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
    // -1, -1 removes the assignment.
    void SetAssignment(int32_t inChannel, int32_t inController);

    void SetLearnDisplay(const MidiLearnDisplay& inDisplay) { mLearnDisplay = inDisplay; }
    const MidiLearnDisplay& GetLearnDisplay() const { return mLearnDisplay; }
    // A learn mode shows its mark on this widget: presses, drags and double clicks belong to
    // the assignment then.
    bool IsAssigning() const { return IsShownOnParent(); }
    // ARGB. Transparent (0) outside MIDI learn and while the widget is disabled without
    // reacting to the mouse; else the assigned or unassigned learn colour at alpha 128.
    uint32_t GetMidiLearnOverlayColour() const;
    // False, drawing nothing, when the overlay is transparent or the widget hidden. Else a
    // black frame 2 pixels wide inside the widget's bounds when it is selected or hovered for
    // learning, then the overlay colour is left set on the graphics for the caller's shape.
    bool PaintMidiLearnOverlay(juce::Graphics& ioGraphics) const;

private:
    bool IsShownOnParent() const;

    IMidiLearnOwner* mOwner = nullptr;
    juce::Component* mParent = nullptr;
    IParameterController* mController = nullptr;
    bool mAssignable = false;
    int32_t mAssignedChannel = -1;
    int32_t mAssignedController = -1;
    MidiLearnDisplay mLearnDisplay;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
