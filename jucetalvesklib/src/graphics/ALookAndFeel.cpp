#include "jucetalvesklib/src/graphics/ALookAndFeel.h"

namespace Talvesk::JuceTalveskLib
{
ALookAndFeel& ALookAndFeel::InstallAsDefault()
{
    ALookAndFeel* instance = GetInstance();
    juce::LookAndFeel::setDefaultLookAndFeel(instance);
    return *instance;
}

void ALookAndFeel::Delete()
{
    if (!Exists())
        return;
    // JUCE keeps only a weak reference, but components still pointing at it must let go first.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == GetInstance())
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    Kill();
}
} // namespace Talvesk::JuceTalveskLib
