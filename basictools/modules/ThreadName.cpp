#include "basictools/modules/ThreadName.h"

#include "basictools/platform/Platform.h"

namespace Talvesk
{
void SetCurrentThreadDescription(const std::string& inName) { Platform::SetCurrentThreadName(inName); }
} // namespace Talvesk
