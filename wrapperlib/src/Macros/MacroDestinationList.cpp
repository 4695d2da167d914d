/*
 * Appends entries to the fixed-capacity list; PushBack relies on TryPushBack for the capacity
 * test, so the two agree on when the list is full.
 */
#include "wrapperlib/src/Macros/MacroDestinationList.h"

#include "basictools/exception/CException.h"

namespace Talvesk::WrapperLib
{
void MacroDestinationList::PushBack(const MacroDestination& inDestination)
{
    if (!TryPushBack(inDestination))
        THROW_EXCEPTION("MacroDestinationList capacity of " << kCapacity << " exceeded");
}

bool MacroDestinationList::TryPushBack(const MacroDestination& inDestination) noexcept
{
    if (mSize >= kCapacity)
        return false;
    // The room is raw until an entry is constructed in it.
    new (&mItems[mSize].mValue) MacroDestination(inDestination);
    ++mSize;
    return true;
}
} // namespace Talvesk::WrapperLib
