#pragma once
// The MIDI-learn and assignment display state of one bound parameter of a widget. The
// parameter controller of the slot sets the mode flags and marks from the internal parameters
// of MIDI learn and of the other assignment modes; the widget paints the overlay this record
// chooses: one colour when its parameter is assigned, another when it is not, and a black frame
// on the current target.
#include <cstdint>

namespace juce
{
class Component;
class Graphics;
}

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class IMidiLearnSource;
class IParameterController;

class MidiAssignable
{
public:
    // ARGB before their alpha is set to 128.
    static constexpr uint32_t kAssignedColour = 0xFFFF0000u;
    static constexpr uint32_t kUnassignedColour = 0xFF8A2BE2u;
    static constexpr uint32_t kNoOverlayColour = 0x00FFFFFFu;

    MidiAssignable() = default;
    virtual ~MidiAssignable() = default;
    // A moved record tells its controller where it now lives (the controller keeps its
    // address).
    MidiAssignable(MidiAssignable&& ioOther) noexcept;
    MidiAssignable& operator=(MidiAssignable&& ioOther) noexcept;
    MidiAssignable(const MidiAssignable&) = delete;
    MidiAssignable& operator=(const MidiAssignable&) = delete;

    // A null widget throws CException "Cannot have a parent null".
    void Init(IMidiLearnSource* inManager, juce::Component* inWidget);
    // Binds the record to the controller of its slot (null unbinds it): reads the capabilities,
    // tells the controller that this is its record, and takes the parameter's assigned control
    // from the current configuration.
    void SetController(IParameterController* inController, int32_t inParamId);

    IMidiLearnSource* GetManager() const { return mManager; }
    juce::Component* GetParent() const { return mWidget; }
    IParameterController* GetController() const { return mController; }
    bool IsAssignable() const { return mLearnable; }
    int32_t GetAssignedChannel() const { return mAssignedChannel; }
    int32_t GetAssignedController() const { return mAssignedController; }
    // -1, -1 removes the assignment.
    void SetAssignment(int32_t inChannel, int32_t inController);

    // An assignment mode shows its overlay on this widget: presses, drags and double clicks
    // belong to the assignment then.
    bool IsAssigning() const;
    // ARGB: transparent white while the widget is disabled or no mode is on; else the
    // assigned or unassigned colour at alpha 128 (the later of the mode rules wins).
    uint32_t GetMidiLearnOverlayColour() const;
    // False, drawing nothing, without a manager, while disabled or with no mode on. Else a
    // black rounded frame inset by 1 on the target, then the overlay colour is left set on the
    // graphics for the caller's shape.
    bool PaintMidiLearnOverlay(juce::Graphics& ioGraphics) const;
    // After a flag changed (message thread).
    void Repaint() const;

    bool mLearnable = false;
    bool mMappable = false;    // the controller's second capability
    bool mMacroTarget = false; // its third capability
    bool mIsMapTarget = false; // first mark
    bool mMacroAssigned = false;
    bool mTransferable = false; // its fourth capability
    bool mIsTransferTarget = false;
    bool mLearnTarget = false;
    bool mMidiLearnOn = false;
    bool mMapModeOn = false;
    bool mMacroMapModeOn = false;
    bool mTransferModeOn = false;
    int32_t mAssignedController = -1;
    int32_t mAssignedChannel = -1;

private:
    bool AnyModeOn() const;
    bool IsWidgetDisabled() const;
    void ReadAssignment(int32_t inParamId);

    IMidiLearnSource* mManager = nullptr;
    juce::Component* mWidget = nullptr;
    IParameterController* mController = nullptr;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
