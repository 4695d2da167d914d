#pragma once
// One widget slot's route to one parameter: answers the widget from the parameter's descriptor
// and value, turns widget edits into parameter changes carrying its own change source (so their
// echo does not redraw the widget twice), frames gestures, formats the value with its unit and
// keeps the slot's MIDI-learn and macro marks in step with the reserved internal parameters.
// Message thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/MidiAssignable.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "wrapperlib/src/GUI/GuiParamSeams.h"
#include "wrapperlib/src/Params/GuiParamController.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Talvesk::WrapperLib
{
class ParamInterface;

// The value text of a parameter with its unit: the item name for items, else inValueText read
// as a number and shown in seconds or milliseconds ("s-ms", "ms-s"), hertz or kilohertz
// ("Hz-kHz"), or followed by the unit. An empty inValueText function means no text source.
// Numbers never take the host's decimal mark.
std::string FormatValue(const ParameterDescriptor& inDescriptor, float inNormalized,
                        const std::function<std::string()>& inValueText);

class ZudadGuiParamController : public GuiParamController,
                                public JuceTalveskLib::DeclarativeUI::IParameterController
{
public:
    // Positions of the reserved parameters in the manager's internal table ...
    static constexpr uint32_t kMidiAssign = 2;
    static constexpr uint32_t kSelectedForMidiCCAssignment = 3;
    static constexpr uint32_t kMidiAssignmentChanged = 4;
    // ... and in its controller table.
    static constexpr uint32_t kMapAssignModeOn = 12;
    static constexpr uint32_t kCurrentMapAssignTarget = 15;
    static constexpr uint32_t kMacroAssignedParamIdChanged = 16;
    static constexpr uint32_t kTransferAssignModeOn = 43;

    static constexpr uint64_t kMidiAssignmentChangeSize = 24;
    static constexpr uint64_t kMacroAssignmentChangeSize = 8;
    // Change source of a forced default controller's write, forwarded to the binding's slots
    // as an edit the system makes on the user's behalf.
    static constexpr uint32_t kForcedDefaultSource = 5;
    static constexpr uint32_t kOnBehalfSource = 2;

    // inView and inContext may be null. The manager's own descriptor of inParamId is shared, not
    // copied (its tables and an instance's copies outlive the controllers); any other is copied.
    ZudadGuiParamController(IParamManager& inManager, int32_t inParamId, void* inOwnerData,
                            IGuiParamView* inView, const ParameterDescriptor& inDescriptor,
                            IGuiParamContext* inContext);
    ~ZudadGuiParamController() override;
    ZudadGuiParamController(const ZudadGuiParamController&) = delete;
    ZudadGuiParamController& operator=(const ZudadGuiParamController&) = delete;

    void ParamChangedNotification(uint32_t inParamId, const ParamValue& inValue,
                                  uint32_t inChangeSource) override;
    // The slot's marks; null detaches them.
    void SetMidiAssignable(JuceTalveskLib::DeclarativeUI::MidiAssignable* inMidiAssignable) override
    {
        mMidiAssignable = inMidiAssignable;
    }
    // The binding that re-reads the model when another source changes the parameter, for a
    // binding that is no IGuiParamView; null: none.
    void SetObserver(JuceTalveskLib::DeclarativeUI::IParameterObserver* inObserver)
    {
        mObserver = inObserver;
    }
    const ParameterDescriptor& GetDescriptor() const { return mDescriptor; }
    // True when the descriptor is the manager's, not a copy.
    bool SharesDescriptor() const { return !mOwnDescriptor.has_value(); }
    // The descriptor as the instance presents it now, for the unit and mapping: the one built
    // from, unless an action has given the instance its own copy since.
    const ParameterDescriptor& Presented() const;

    float GetValue() const override;
    JuceTalveskLib::DeclarativeUI::ParamDataBlock GetData() const override;
    std::string GetDataAsString() const override;
    bool HasName() const override { return !mDescriptor.mName.empty(); }
    bool IsDiscrete() const override { return mDescriptor.mIsDiscrete; }
    int32_t GetItemCount() const override;
    int32_t GetCurrentItemIndex() const override;
    float GetPlainValue() const override;
    bool IsResetable() const override { return mDescriptor.mResetable; }
    float GetNormalizedValue() const override;
    int32_t GetIntegerProperty() const override { return mDescriptor.mEngineParamId; }
    const std::string& GetName() const override { return mDescriptor.mName; }
    const std::string& GetSecondName() const override;
    std::string GetMidiPrefixName() const override { return mDescriptor.mMidiPrefixName; }
    std::string GetValueText() const override;
    const std::string& GetDescription() const override { return mDescriptor.mTextDesc; }
    const std::string& GetUnit() const override { return Presented().mUnit; }
    const std::vector<std::string>& GetItemNames() const override;
    const MappingTools::ValueMapping& GetValueMapping() const override
    {
        return Presented().mMapping;
    }
    bool IsMidiAssignable() const override { return mDescriptor.HasFlag(kParamMidiAssignable); }
    bool IsMappable() const override;
    bool IsAutomatable() const override;
    bool IsTransferAssignable() const override { return mDescriptor.HasFlag(kParamTransferTarget); }
    bool IsStoredValue() const override;
    bool IsBypass() const override { return (mDescriptor.mHostFlags & 0x10000u) != 0; }
    bool HoldsData() const override { return !mDescriptor.mDefaultValue.IsFloat(); }
    int32_t GetDefaultDataSize() const override
    {
        return static_cast<int32_t>(mDescriptor.mDefaultValue.GetSize());
    }
    bool IsAudioSamplePath() const override { return mDescriptor.HasFlag(kParamAudioSamplePath); }
    bool IsAudioSampleObject() const override
    {
        return mDescriptor.HasFlag(kParamAudioSampleObject);
    }
    bool BeginGesture() override;
    bool EndGesture() override;
    bool SelectForAssignment(bool inFirst, bool inSecond) override;
    void SetValueFromGui(float inValue, bool inNotify) override;
    void SetDataFromGui(const uint8_t* inData, uint32_t inSize, bool inNotify) override;
    bool IsSelectedForMidiAssignment() const override;
    void ForwardNotice() override;
    bool ForwardQuery() override;
    bool ForwardSecondQuery() override;
    bool IsControllerBusy() const override;
    float GetDefaultValue() const override
    {
        return mDescriptor.mDefaultValue.IsFloat() ? mDescriptor.mDefaultValue.GetFloat() : 0.0f;
    }

protected:
    virtual void UpdateView();
    virtual void UpdateViewFromValue(const ParamValue& inValue);
    // Unused: ParamChangedNotification is overridden whole.
    void OnParamChange(const ParamValue&, uint32_t) override {}

private:
    // The one listener of a reserved parameter for every controller of a manager that watches
    // it (thousands each): it forwards to them in the order they joined.
    class ReservedRelay;
    // The reserved parameters a controller may watch, in the order it joins them.
    static constexpr size_t kReservedKinds = 7;

    ParamInterface& Interface() const;
    // Joins (or leaves) the relays of the reserved parameters the descriptor asks for.
    void RegisterReserved(bool inRegister);
    // Which reserved parameter of the marks an identifier is, in the order the marks test them.
    enum class MarkSource : uint8_t
    {
        kMidiAssign,
        kSelected,
        kAssignmentChanged,
        kMacroAssigned,
        kMapTarget,
        kMapMode,
        kTransferMode,
        kNone
    };
    static MarkSource FindMarkSource(const IParamManager& inManager, uint32_t inParamId);
    void UpdateMarks(uint32_t inParamId, const ParamValue& inValue, bool inFound,
                     int32_t inMappingIndex);
    bool IsReservedInternal(uint32_t inParamId, uint32_t inIndex) const;
    bool IsMapAssignModeOn() const;

    void* mOwnerData;
    IGuiParamView* mView;
    // A descriptor that is not the manager's, held here; declared before the reference to it.
    std::optional<ParameterDescriptor> mOwnDescriptor;
    const ParameterDescriptor& mDescriptor;
    IGuiParamContext* mContext;
    JuceTalveskLib::DeclarativeUI::MidiAssignable* mMidiAssignable = nullptr;
    JuceTalveskLib::DeclarativeUI::IParameterObserver* mObserver = nullptr;
    // The relay joined per kind (null: none) and this controller's place in it.
    std::array<ReservedRelay*, kReservedKinds> mRelays{};
    std::array<uint32_t, kReservedKinds> mRelayPlaces{};
};
} // namespace Talvesk::WrapperLib
