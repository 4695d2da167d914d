// Reads arbitrary bytes as a keyboard controller's SysEx UI description: constants, "for" and
// "if" walking, components and connections. Whatever the bytes, the build ends with a result
// or a logged refusal, never a crash, a hang or an unbounded allocation (the fuzz run's memory
// limit holds it, for inputs up to the reader's own size limit); every registered
// component lies in the tree under the holder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Midi/Controllers/SysexUIBuilder.h"

using namespace Talvesk::WrapperLib;

namespace
{
bool InTree(const SysexComponent& inHolder, const SysexComponent* inComponent)
{
    for (const SysexComponent* at = inComponent; at != nullptr; at = at->GetParent())
        if (at == &inHolder)
            return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    // The file reader refuses longer descriptions unread.
    if (inSize > SysexUIBuilder::kMaxFileBytes)
        return 0;
    SysexComponent holder("Meltrix mk3");
    SysexShared shared(nullptr, &holder);
    SysexUIBuilder::BuildSysexBrowserFromXML(
        shared, std::string(reinterpret_cast<const char*>(inData), inSize), "fuzz.xml");
    if (shared.GetComponents().size() > SysexUIBuilder::kMaxComponents)
        std::abort();
    for (const auto& entry : shared.GetComponents())
        if (!InTree(holder, entry.second))
            std::abort();
    return 0;
}
