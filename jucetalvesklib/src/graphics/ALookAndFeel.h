#pragma once
// The process-wide look and feel of the editor, a singleton created on first use. The
// controller's GUI registry makes it JUCE's default look and feel when the first controller
// starts the GUI and deletes it when the last one shuts the GUI down. The XML-configured
// colours and fonts are not part of this object yet.
#include <juce_gui_basics/juce_gui_basics.h>

#include "basictools/singleton/CSingleton.h"

namespace Talvesk::JuceTalveskLib
{
class ALookAndFeel : public juce::LookAndFeel_V4, public CSingleton<ALookAndFeel>
{
public:
    // Creates the instance when needed and makes it JUCE's default look and feel. Message
    // thread.
    static ALookAndFeel& InstallAsDefault();
    // Stops JUCE using the instance as its default, then deletes it. Message thread.
    static void Delete();

private:
    friend class CSingleton<ALookAndFeel>;
    ALookAndFeel() = default;
};
} // namespace Talvesk::JuceTalveskLib
