// The registries that the product fills once and keeps for the life of its process start empty in
// every suite of this program, as in a fresh process: the resources folder a suite chose and the
// fonts it loaded from there are not the next suite's. A suite also starts with a message
// manager, as a fresh process under the toolkit does: a suite before it may have ended the
// toolkit (a scoped initialiser), and a timer started then would post its thread's start to no
// one, leaving every later timer of the process silent.
#include "testsupport/src/SuiteResets.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"

#include <juce_events/juce_events.h>

namespace
{
void ForgetResourcesAndFonts()
{
    Talvesk::JuceTalveskLib::AFont::Kill();
    Talvesk::Resources::Kill();
    juce::MessageManager::getInstance();
}

[[maybe_unused]] const bool kFontsReset = Talvesk::Test::AddSuiteReset(&ForgetResourcesAndFonts);
} // namespace
