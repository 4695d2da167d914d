/*
 * Supplies the host name as a literal, which callers must not free.
 */
#include "tandrel/src/TandrelModule.h"

namespace Talvesk::Tandrel
{
const char* HostApplicationName()
{
    return "Talvesk AAX Wrapper";
}
} // namespace Talvesk::Tandrel
