#include "wrapperlib/src/TalveskProcessor/GuiToolkitReference.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace Talvesk::WrapperLib
{
namespace
{
std::mutex& ToolkitMutex()
{
    static std::mutex sMutex;
    return sMutex;
}
} // namespace

GuiToolkitReference::GuiToolkitReference()
{
    const std::lock_guard lock(ToolkitMutex());
    mInitialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
}

GuiToolkitReference::~GuiToolkitReference()
{
    const std::lock_guard lock(ToolkitMutex());
    mInitialiser.reset();
}
} // namespace Talvesk::WrapperLib
