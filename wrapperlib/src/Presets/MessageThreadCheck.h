#pragma once
// Whether the caller runs on the toolkit's message thread: never while no message manager exists.
#include <juce_events/juce_events.h>

namespace Talvesk::WrapperLib::PresetThreads
{
inline bool OnMessageThread()
{
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}
} // namespace Talvesk::WrapperLib::PresetThreads
