#pragma once
// A button's slot by name and signature, empty when it has none of that signature: the button
// tests call the slots their elements publish.
#include <string>

#include <boost/any.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::JuceTalveskLib::ButtonTestSupport
{
template <typename Sig>
DeclarativeUI::SlotFunction<Sig> SlotOf(DeclarativeUI::Slots& ioOwner, const std::string& inName)
{
    DeclarativeUI::SignalSlotEntry entry;
    if (!ioOwner.GetSlot(inName, entry) || entry.mType != DeclarativeUI::kKindOf<Sig>)
        return {};
    return boost::any_cast<DeclarativeUI::SlotFunction<Sig>>(entry.mValue);
}
} // namespace Talvesk::JuceTalveskLib::ButtonTestSupport
