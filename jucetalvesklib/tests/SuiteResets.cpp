// The registries that the product fills once and keeps for the life of its process start empty in
// every suite of this program, as in a fresh process: the resources folder a suite chose and the
// fonts it loaded from there are not the next suite's.
#include "testsupport/src/SuiteResets.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"

namespace
{
void ForgetResourcesAndFonts()
{
    Talvesk::JuceTalveskLib::AFont::Kill();
    Talvesk::Resources::Kill();
}

[[maybe_unused]] const bool kFontsReset = Talvesk::Test::AddSuiteReset(&ForgetResourcesAndFonts);
} // namespace
