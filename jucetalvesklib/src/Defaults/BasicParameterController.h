/*
 * Presents a stand-alone parameter through the controller interface in three ways: getters that
 * read the descriptor found at the time of the call, setters that hand edits to the store, and
 * fixed answers for features such as automation and gestures. The object itself holds just the
 * identifier and the observer, so controllers of the same identifier see the same state.
 */
#pragma once
// The parameter controller of the stand-alone model: answers from BasicParametersDescriptors
// for one identifier and keeps the optional observer registered with that identifier.
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/Defaults/BasicParametersDescriptors.h"

namespace Talvesk::JuceTalveskLib
{
class BasicParameterController : public DeclarativeUI::IParameterController
{
public:
    // The observer is kept as a bare pointer and not owned; it must stay alive while it is
    // registered, since the store calls it on updates.
    explicit BasicParameterController(int32_t inParamId,
                                      DeclarativeUI::IParameterObserver* inObserver = nullptr);
    ~BasicParameterController() override;
    // A copy would share the registration, and the first of the two destroyed would take it away
    // from the other.
    BasicParameterController(const BasicParameterController&) = delete;
    BasicParameterController& operator=(const BasicParameterController&) = delete;

    // Moves the observer's registration to inParamId.
    void Rebind(int32_t inParamId);
    int32_t GetParamId() const { return mParamId; }

    float GetValue() const override { return Descriptor().mValue; }
    DeclarativeUI::ParamDataBlock GetData() const override;
    std::string GetDataAsString() const override;
    bool HasName() const override { return !Descriptor().mName.empty(); }
    bool IsDiscrete() const override { return Descriptor().mIsDiscrete; }
    int32_t GetItemCount() const override
    {
        return static_cast<int32_t>(Descriptor().mValueNames.size());
    }
    // The step is clamped to the names, so it can index GetItemNames() unless that list is empty,
    // where it is 0 too.
    int32_t GetCurrentItemIndex() const override { return Descriptor().GetStepIndex(); }
    float GetPlainValue() const override;
    bool IsResetable() const override { return Descriptor().mFlag; }
    float GetNormalizedValue() const override { return Descriptor().mNormalizedValue; }
    int32_t GetIntegerProperty() const override { return -1; }
    // The reference is to the descriptor's own string; after a Rebind call this again, as the old
    // reference still shows the former parameter.
    const std::string& GetName() const override { return Descriptor().mName; }
    const std::string& GetSecondName() const override { return Descriptor().mSecondName; }
    std::string GetMidiPrefixName() const override { return {}; }
    std::string GetValueText() const override
    {
        // The observer supplies the text when the parameter has no value names.
        return Descriptor().GetValueText(mObserver, mParamId);
    }
    const std::string& GetDescription() const override { return Descriptor().mText; }
    const std::string& GetUnit() const override { return Descriptor().mUnit; }
    const std::vector<std::string>& GetItemNames() const override
    {
        return Descriptor().mValueNames;
    }
    const MappingTools::ValueMapping& GetValueMapping() const override
    {
        return Descriptor().mMapping;
    }
    bool IsMidiAssignable() const override { return true; }
    bool IsMappable() const override { return false; }
    bool IsAutomatable() const override { return false; }
    bool IsTransferAssignable() const override { return false; }
    bool IsStoredValue() const override { return true; }
    bool IsBypass() const override { return false; }
    bool HoldsData() const override { return Descriptor().mHasData; }
    int32_t GetDefaultDataSize() const override { return Descriptor().mInt2; }
    bool IsAudioSamplePath() const override { return false; }
    bool IsAudioSampleObject() const override { return false; }
    // Gestures are accepted without being recorded; edits go through whether or not one was begun.
    bool BeginGesture() override { return true; }
    bool EndGesture() override { return true; }
    bool SelectForAssignment(bool, bool) override { return false; }
    void SetValueFromGui(float inValue, bool inNotify) override;
    void SetDataFromGui(const uint8_t* inData, uint32_t inSize, bool inNotify) override;
    bool IsSelectedForMidiAssignment() const override { return false; }
    void ForwardNotice() override {}
    bool ForwardQuery() override { return false; }
    bool ForwardSecondQuery() override { return false; }

private:
    // An unknown identifier yields the store's default descriptor, so the getters need no check of
    // their own.
    const BasicParamDescriptor& Descriptor() const;

    int32_t mParamId;
    DeclarativeUI::IParameterObserver* mObserver;
};
} // namespace Talvesk::JuceTalveskLib
