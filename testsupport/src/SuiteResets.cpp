#include "testsupport/src/SuiteResets.h"

#include <vector>

namespace Talvesk::Test
{
namespace
{
// Filled during static initialisation, before main: a function-local static has no order issue.
std::vector<SuiteReset>& Resets()
{
    static std::vector<SuiteReset> sResets;
    return sResets;
}
} // namespace

bool AddSuiteReset(SuiteReset inReset)
{
    Resets().push_back(inReset);
    return true;
}

void RunSuiteResets()
{
    for (SuiteReset reset : Resets())
        reset();
}
} // namespace Talvesk::Test
