#pragma once
// Calls a curve widget's slot by name with the given signature; fails the test when it has none.
#include <gtest/gtest.h>

#include <string>

#include <boost/any.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::JuceTalveskLib::CurveTestSupport
{
template <typename Sig, typename... A>
void CallSlot(DeclarativeUI::Slots& ioOwner, const std::string& inName, A... inArgs)
{
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(ioOwner.GetSlot(inName, entry)) << inName;
    boost::any_cast<DeclarativeUI::SlotFunction<Sig>>(entry.mValue)(inArgs...);
}
} // namespace Talvesk::JuceTalveskLib::CurveTestSupport
