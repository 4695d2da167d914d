#pragma once
// What a widget's parameter controller needs from its neighbours beyond the parameter manager:
// the parameter-bound view, and the controller core with its mapping manager. Each is
// optional: a controller without them keeps to plain value editing.
#include <cstdint>
#include <functional>
#include <optional>

#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"

namespace Talvesk::WrapperLib
{
// The widget binding a controller serves.
class IGuiParamView : public JuceTalveskLib::DeclarativeUI::IParameterObserver
{
public:
    virtual void UpdateViewFromValue(int32_t inParamId, float inValue) = 0;
    // The parameter whose controller stands in for the others of the binding, if any.
    virtual std::optional<int32_t> GetForcedDefaultParamId() const = 0;
    virtual int32_t GetParamSlotCount() const = 0;
    virtual bool IsLeadingParamSlot(int32_t inIndex) const = 0;
    virtual int32_t GetParamIdFromIdx(int32_t inIndex) const = 0;
};

// The controller core's GUI-side operations and its mapping manager's answers.
class IGuiParamContext
{
public:
    virtual ~IGuiParamContext() = default;

    virtual void SetLastSelectedParameterId(int32_t inParamId, bool inFirst, bool inSecond,
                                            void* inOwnerData) = 0;
    virtual bool IsMidiAssignModeOn() const = 0;
    // -1 when no transfer target is set.
    virtual int32_t GetTransferTargetParamId() const = 0;
    // The GUI-edit observer's notices.
    virtual void OnGuiValueChanged(int32_t inParamId, void* inOwnerData) = 0;
    virtual void OnGuiGestureBegin(int32_t inParamId, void* inOwnerData) = 0;
    virtual void OnGuiGestureEnd(int32_t inParamId, void* inOwnerData) = 0;

    virtual bool GetMappingIndexOfParam(int32_t inParamId, int32_t& outIndex) const = 0;
    virtual bool IsMappedToMacro(int32_t inParamId) const = 0;
    virtual bool IsMappedToUnassignableTarget(int32_t inParamId) const = 0;
    // -1 when none.
    virtual int32_t GetMapAssignTargetParamId() const = 0;

    virtual void ForwardNotice() = 0;
    virtual bool ForwardQuery() = 0;
    virtual bool ForwardSecondQuery() = 0;
    // The controller core's busy query (true at least while a slot's view is being built).
    virtual bool IsControllerBusy() const { return false; }
};
} // namespace Talvesk::WrapperLib
