// The signals and slots of a parameter binding that the GUI description connects by name.
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"

#include <boost/weak_ptr.hpp>

#include "constants/ComponentSignalSlotNames.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace Names = ComponentSignalSlotNames;

// Matches inName against the three signal names in turn; the || chain stops at the first match, so
// one call makes at most one signal. The binding owns the signal objects through its unique_ptr
// members and hands the registry a raw pointer.
bool IViewControlled::CreateSignal(SmartComponent& inOwner, const std::string& inName)
{
    if (mOwner == nullptr)
        return false;
    // Each signal is made once: the registry keeps pointing at the first one, so a second
    // request registers the same signal again (the registry logs the duplicate).
    const auto make = [&](std::string_view inSignalName, auto& ioSignal)
    {
        if (inName != inSignalName)
            return false;
        using SignalT = typename std::decay_t<decltype(ioSignal)>::element_type;
        // A new object here would destroy the one the registry already points to, so an existing
        // signal is kept.
        if (!ioSignal)
            ioSignal = std::make_unique<SignalT>();
        inOwner.RegisterSignal(inSignalName, ioSignal.get());
        return true;
    };
    return make(Names::kParameterValueChangedSignalName, mValueChanged) ||
           make(Names::kParameterValueChangedWithParamIdSignalName, mValueChangedWithParamId) ||
           make(Names::kDiscreteParameterValueChangedSignalName, mDiscreteValueChanged);
}

// Each branch pairs a slot name with a call signature and a body, and reg does the registering.
// The tags carry no data; they only pass the signature as a type, so one generic lambda can serve
// slots with different arguments.
bool IViewControlled::CreateSlot(SmartComponent& inOwner, const std::string& inName)
{
    if (mOwner == nullptr)
        return false;
    // Each registered function keeps a copy of this weak pointer. Once the object behind mAlive is
    // gone, lock() yields null and a late call does nothing instead of going through a dangling
    // this.
    const boost::weak_ptr<void> alive = mAlive;
    // Registers a slot that calls inBody with the binding, while the binding lives.
    const auto reg = [&](auto inSignature, auto inBody)
    {
        using Sig = typename decltype(inSignature)::type;
        // The inner lambda captures by value because it runs long after CreateSlot has returned,
        // when the locals that reg refers to no longer exist.
        inOwner.RegisterSlot<Sig>(inName, SlotFunction<Sig>(
                                              [this, alive, inBody](auto... inArgs)
                                              {
                                                  if (alive.lock())
                                                      inBody(*this, inArgs...);
                                              }));
        return true;
    };
    using VoidTag = SignatureTag<void()>;
    using IntTag = SignatureTag<void(int)>;
    using IntIntTag = SignatureTag<void(int, int)>;
    const auto is = [&](std::string_view inSlotName) { return inName == inSlotName; };

    if (is(Names::kSwitchParamSlotName))
        return reg(IntTag{}, [](IViewControlled& inSelf, int inIndex) { inSelf.SwitchParam(inIndex); });
    if (is(Names::kResetParamSlotName))
        return reg(SignatureTag<void(const std::string&)>{},
                   [](IViewControlled& inSelf, const std::string&)
                   {
                       // Wired to clicks: nothing bound there means nothing to reset.
                       IParameterController* first = inSelf.FindParamController(-1);
                       if (first == nullptr)
                           return;
                       // The default is read once, for index -1, and that single value goes to
                       // SetNotifiedParamsValue, the same path the set-value slot takes.
                       inSelf.SetNotifiedParamsValue(inSelf.GetParamDefaultValue(-1), true);
                   });
    if (is(Names::kSetParamValueSlotName))
        return reg(SignatureTag<void(double)>{}, [](IViewControlled& inSelf, double inValue)
                   { inSelf.SetNotifiedParamsValue(static_cast<float>(inValue), true); });
    if (is(Names::kParameterNotifyAllSlotName))
        return reg(VoidTag{},
                   [](IViewControlled& inSelf)
                   {
                       for (ParamSlot& slot : inSelf.mParamSlots)
                           slot.mNotify = true;
                   });
    if (is(Names::kParameterNotifyFirstSlotName))
        return reg(VoidTag{},
                   [](IViewControlled& inSelf)
                   {
                       // Clearing all flags first leaves exactly one set: three slots end as true,
                       // false, false.
                       for (ParamSlot& slot : inSelf.mParamSlots)
                           slot.mNotify = false;
                       // front() on an empty vector is undefined, so a binding without slots is
                       // left alone.
                       if (!inSelf.mParamSlots.empty())
                           inSelf.mParamSlots.front().mNotify = true;
                   });
    if (is(Names::kParameterNotifyIdxSlotName))
        return reg(IntIntTag{}, [](IViewControlled& inSelf, int inIndex, int inOn)
                   { inSelf.SetParamNotifyAtIdx(inIndex, inOn); });
    if (is(Names::kSetParamIdForIndexSlotName))
        return reg(IntIntTag{},
                   [](IViewControlled& inSelf, int inIndex, int inParamId)
                   {
                       // The order matters: the slot gets its id first, then OnParamIdChanged lets
                       // a derived binding update its own id list, and only then is the view
                       // refreshed. Refreshing earlier would show the view while that list still
                       // held the old id. Note that the refresh takes the parameter id, not the
                       // index.
                       inSelf.SetParamIdAtIdx(inIndex, inParamId);
                       inSelf.RecomputeHasController();
                       inSelf.OnParamIdChanged(inIndex, inParamId);
                       inSelf.UpdateViewFromModel(inParamId);
                   });
    if (is(Names::kSelectControllerForAssignmentSlotName) ||
        is(Names::kUnselectControllerForAssignmentSlotName))
    {
        // One body serves both names: the select slot captures false and the unselect slot true,
        // which becomes the first argument of SelectForAssignment.
        const bool unselect = is(Names::kUnselectControllerForAssignmentSlotName);
        return reg(VoidTag{},
                   [unselect](IViewControlled& inSelf)
                   {
                       for (ParamSlot& slot : inSelf.mParamSlots)
                           if (slot.mController)
                               slot.mController->SelectForAssignment(unselect, true);
                   });
    }
    // Reached only when no slot name matched; nothing has been registered then.
    return false;
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
