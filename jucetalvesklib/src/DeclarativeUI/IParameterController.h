#pragma once
// The interface through which a widget reaches one parameter. This header holds the operations
// that the stand-alone model implements; the declarative UI core extends it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "basictools/math/mapping/ValueMapping.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
// The widget side of a parameter controller: told when its parameter changes and able to format
// a value text for a parameter.
class IParameterObserver
{
public:
    virtual ~IParameterObserver() = default;
    virtual void UpdateViewFromModel(int32_t inParamId) = 0;
    virtual std::string GetValueTextForParam(int32_t inParamId) = 0;
};

class MidiAssignable;

// A parameter's data bytes: null pointer and size 0 when it holds none.
using ParamDataBlock = std::pair<const uint8_t*, uint32_t>;

class IParameterController
{
public:
    virtual ~IParameterController() = default;

    virtual float GetValue() const = 0;
    virtual ParamDataBlock GetData() const = 0;
    virtual std::string GetDataAsString() const = 0;
    virtual bool HasName() const = 0;
    virtual bool IsDiscrete() const = 0;
    virtual int32_t GetItemCount() const = 0;
    // With n items: int(n x value) clamped to 0 .. n - 1; 0 without items.
    virtual int32_t GetCurrentItemIndex() const = 0;
    // The item index when discrete, else the value mapping applied to the value.
    virtual float GetPlainValue() const = 0;
    virtual bool IsResetable() const = 0;
    virtual float GetNormalizedValue() const = 0;
    virtual int32_t GetIntegerProperty() const = 0;
    virtual const std::string& GetName() const = 0;
    virtual const std::string& GetSecondName() const = 0;
    virtual std::string GetMidiPrefixName() const = 0;
    virtual std::string GetValueText() const = 0;
    virtual const std::string& GetDescription() const = 0;
    virtual const std::string& GetUnit() const = 0;
    virtual const std::vector<std::string>& GetItemNames() const = 0;
    virtual const MappingTools::ValueMapping& GetValueMapping() const = 0;
    virtual bool IsMidiAssignable() const = 0;
    virtual bool IsMappable() const = 0;
    virtual bool IsAutomatable() const = 0;
    virtual bool IsTransferAssignable() const = 0;
    // False only for a meter value that is neither saved in the state nor in presets.
    virtual bool IsStoredValue() const = 0;
    virtual bool IsBypass() const = 0;
    virtual bool HoldsData() const = 0;
    virtual int32_t GetDefaultDataSize() const = 0;
    virtual bool IsAudioSamplePath() const = 0;
    virtual bool IsAudioSampleObject() const = 0;
    virtual bool BeginGesture() = 0;
    virtual bool EndGesture() = 0;
    virtual bool SelectForAssignment(bool inSelect, bool inNotify) = 0;
    virtual void SetValueFromGui(float inValue, bool inNotify) = 0;
    virtual void SetDataFromGui(const uint8_t* inData, uint32_t inSize, bool inNotify) = 0;
    virtual bool IsSelectedForMidiAssignment() const = 0;
    // Forwarded unchanged to the parameter manager by the plug-in's controllers.
    virtual void ForwardNotice() = 0;
    virtual bool ForwardQuery() = 0;
    virtual bool ForwardSecondQuery() = 0;

    // The parameter's default normalised value; 0 for a controller without one.
    virtual float GetDefaultValue() const { return 0.0f; }
    // True while the controller core is busy (e.g. building an instrument slot's view): widgets
    // then leave derived writes alone. False for a controller without such a core.
    virtual bool IsControllerBusy() const { return false; }
    // The widget's MIDI-assignable record of this parameter, whose flags the controller keeps
    // up to date; a controller without assignment modes ignores it.
    virtual void SetMidiAssignable(MidiAssignable* /*inRecord*/) {}
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
