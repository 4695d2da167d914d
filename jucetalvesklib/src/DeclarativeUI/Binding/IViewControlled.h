#pragma once
// The mixin through which a widget (or a non-visual element of the GUI description) is bound to
// one or more parameters. The binding keeps one param slot per parameter id, in the order it was
// given them; each slot owns the controller of its parameter and embeds its MIDI-learn hook.
// Asked by id, -1 stands for the first parameter, or for the switched one once SwitchParam has
// chosen a slot: from then on every lookup by id goes to the switched slot.
//
// The signals and slots that the GUI description may connect by name are created on their
// first request, on the owner's registries. The owner's registries keep pointing at them, so a
// binding with an owner must not outlive it; the slots stop calling a binding that is gone.
//
// Per-id reads and writes throw when the addressed slot has no controller (a description that
// bound nothing there). Code that runs while painting or handling the mouse asks
// FindParamController first; the display records and the reset slot do so themselves.
// Message thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/MidiAssignable.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/IRegisterSignalSlotListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class IParameterControllerGenerator;
class SmartComponent;

// One parameter of a binding.
struct ParamSlot
{
    ParamSlot() = default;
    ParamSlot(ParamSlot&&) noexcept = default;
    ParamSlot& operator=(ParamSlot&&) noexcept = default;

    // Takes part in the group operations; the switched index follows it.
    bool mNotify = false;
    // Null when the id is -1.
    std::unique_ptr<IParameterController> mController;
    MidiAssignable mMidiAssignable;
    int32_t mParamId = -1;
};

// One line of a parameter tooltip.
struct ParamDisplayInfo
{
    int32_t mParamId = -1;
    std::string mTitle;
    std::string mValueText;
    uint32_t mColour = 0x00FFFFFFu;
    bool mFlag = false;
    std::string mNumberText;
    std::string mName;
};

class IViewControlled : public IRegisterSignalSlotListener, public IParameterObserver
{
public:
    // A non-empty id list binds at once (Init's errors propagate); a non-null owner then forwards
    // the signal and slot names it does not know itself to this binding.
    IViewControlled(IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds,
                    SmartComponent* inOwner);
    IViewControlled(IParameterControllerGenerator* inGenerator, int32_t inId,
                    SmartComponent* inOwner);
    IViewControlled(const IViewControlled&) = delete;
    IViewControlled& operator=(const IViewControlled&) = delete;

    // Virtual operations, in the order widgets override them.
    bool CreateSignal(SmartComponent& inOwner, const std::string& inName) override;
    bool CreateSlot(SmartComponent& inOwner, const std::string& inName) override;
    ~IViewControlled() override;
    void UpdateViewFromModel(int32_t inParamId) override = 0;
    virtual void OnParamValueNotified(int32_t, float) {}
    virtual int32_t GetParamEngineId(int32_t inParamId);
    virtual std::string GetParamName(int32_t inParamId);
    virtual std::string GetParamDisplayName(int32_t inParamId);
    virtual std::string GetParamValueText(int32_t inParamId);
    virtual std::string GetParamInfoText(int32_t inParamId);
    virtual std::vector<std::string> GetParamItemNames(int32_t inParamId);
    // The normalised value with six decimals.
    virtual std::string GetParamValueAsText(int32_t inParamId);
    virtual float GetParamDefaultValue(int32_t inParamId);
    virtual bool IsParamDiscrete(int32_t inParamId);
    virtual int32_t GetParamNbItems(int32_t inParamId);
    virtual std::vector<std::string> GetNotifiedParamNames();
    virtual std::vector<std::string> GetNotifiedParamValueTexts();
    virtual std::vector<float> GetNotifiedParamValues();
    virtual std::string GetParamTooltipName(int32_t inParamId);
    virtual int32_t GetDisplayedParamId() { return -1; }
    // Nothing is appended while the displayed parameter has no controller.
    virtual void GetParamDisplayInfos(std::vector<ParamDisplayInfo>& outInfos);
    virtual void GetParamInfoDisplayInfos(std::vector<ParamDisplayInfo>& outInfos);
    virtual void OnParamIdChanged(int32_t, int32_t) {}
    virtual void SetNotifiedParamsData(ParamDataBlock inBlock, bool inUpdateView);
    virtual void SetNotifiedParamsValue(float inValue, bool inUpdateView);
    virtual void SetParamData(int32_t inParamId, ParamDataBlock inBlock, bool inUpdateView);
    virtual void SetParamValue(int32_t inParamId, float inNormalized, bool inUpdateView);
    // Sends exactly the parameter's data size: the text cut to it, zero bytes after it.
    virtual void SetParamText(int32_t inParamId, const std::string& inText, bool inUpdateView);
    // Item k of n is k / (n - 1); 0 with a single item.
    virtual void SetParamDiscreteIndex(int32_t inParamId, int32_t inIndex, bool inUpdateView);
    virtual void ResetParamsToDefault(bool inUpdateView);

    // IParameterObserver: the value text a controller shows for its parameter.
    std::string GetValueTextForParam(int32_t inParamId) override
    {
        return GetParamValueAsText(inParamId);
    }

    // Appends one param slot per id. Throws CException without a generator or ids.
    void Init(const std::vector<int32_t>& inIds);
    // -1 (logged on "gui") for an index outside the list.
    int32_t GetParamIdFromIdx(int32_t inIndex) const;
    int32_t GetParamIdFromIdx(size_t inIndex) const;
    // Index of the first slot holding the id; -1 (logged on "gui") when none.
    int32_t GetParamIdxFromId(int32_t inParamId) const;
    // Throws CException when the addressed slot has no controller.
    IParameterController& GetParamController(int32_t inParamId) const;
    // The same lookup without throwing: null when the addressed slot has no controller.
    IParameterController* FindParamController(int32_t inParamId) const;
    IParameterController& GetParamControllerAtIdx(size_t inIndex) const;
    MidiAssignable& GetMidiAssignable(int32_t inParamId);
    // Gives every bound slot's record its manager and widget and binds it to the slot's
    // controller.
    void InitMidiAssignables(IMidiLearnSource* inManager, juce::Component* inParent);
    // Throws for a continuous parameter.
    int32_t GetNbDiscreteValues(int32_t inParamId) const;
    // Throws unless the parameter has exactly inCount items.
    void CheckNbDiscreteValues(int32_t inParamId, int32_t inCount) const;
    void SetParamIdAtIdx(int32_t inIndex, int32_t inParamId);
    void SetParamIds(const std::vector<int32_t>& inIds);
    void SwitchParam(int32_t inIndex);
    void SetParamNotifyAtIdx(int32_t inIndex, int32_t inOn);
    void UpdateAllParams();

    // Reads of the binding's state.
    const std::vector<ParamSlot>& GetParamSlots() const { return mParamSlots; }
    size_t GetParamCount() const { return mParamSlots.size(); }
    int32_t GetSwitchedIndex() const { return mSwitchedIndex; }
    bool HasController() const { return mHasController; }
    SmartComponent* GetOwner() const { return mOwner; }
    IParameterControllerGenerator* GetGenerator() const { return mGenerator; }
    IParameterController* GetMacroParamController() const { return mMacroController.get(); }
    void SetMacroParamController(std::unique_ptr<IParameterController> inController)
    {
        mMacroController = std::move(inController);
    }

    // Tooltip settings.
    const std::string& GetTooltipName() const { return mTooltipName; }
    void SetTooltipName(const std::string& inName) { mTooltipName = inName; }
    bool IsTooltipActive() const { return mTooltipActive; }
    void SetTooltipActive(bool inOn) { mTooltipActive = inOn; }
    bool IsTooltipPopup() const { return mTooltipPopup; }
    void SetTooltipPopup(bool inOn) { mTooltipPopup = inOn; }
    bool IsTooltipWithDescription() const { return mTooltipWithDescription; }
    void SetTooltipWithDescription(bool inOn) { mTooltipWithDescription = inOn; }
    uint32_t GetTooltipColour() const { return mTooltipColour; }
    void SetTooltipColour(uint32_t inColour) { mTooltipColour = inColour; }
    // Leaving the component hides its parameter tooltip; a gesture over several controls clears
    // it meanwhile.
    bool IsTooltipHidingOnExit() const { return mTooltipHidesOnExit; }
    void SetTooltipHidingOnExit(bool inOn) { mTooltipHidesOnExit = inOn; }

protected:
    // Emit the signals when they exist (widgets do so from UpdateViewFromModel).
    void EmitParameterValueChanged(double inValue);
    void EmitParameterValueChangedWithParamId(int32_t inParamId, float inValue);
    void EmitDiscreteParameterValueChanged(int32_t inIndex);

private:
    std::string OwnerName() const;
    ParamSlot* FindSlot(int32_t inParamId);
    void RecomputeHasController();
    // The switched index follows the first notified slot, which is then redrawn.
    void FollowFirstNotified();
    void ReleaseController(ParamSlot& ioSlot);

    std::unique_ptr<Signal<void(double)>> mValueChanged;
    std::unique_ptr<Signal<void(int, float)>> mValueChangedWithParamId;
    std::unique_ptr<Signal<void(int)>> mDiscreteValueChanged;
    int32_t mSwitchedIndex = -1;
    std::vector<ParamSlot> mParamSlots;
    std::unique_ptr<IParameterController> mMacroController;
    std::string mTooltipName;
    bool mTooltipActive = true;
    bool mTooltipPopup = false;
    bool mTooltipWithDescription = true;
    bool mTooltipHidesOnExit = true;
    bool mHasController = false;
    uint32_t mTooltipColour = 0x00FFFFFFu;
    IParameterControllerGenerator* mGenerator = nullptr;
    SmartComponent* mOwner = nullptr;
    // The slots made for the owner's registry hold it weakly: once the binding is gone they
    // do nothing.
    boost::shared_ptr<void> mAlive;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
