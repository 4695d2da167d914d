#pragma once
// The editor's process-wide look and feel, a singleton created on first use. The controller's
// GUI registry creates it when the first controller starts the GUI, makes it JUCE's default
// look and feel when the first editor opens (the toolkit's desktop, which that needs, opens the
// display) and deletes it when the last controller shuts the GUI down; deleting it also
// releases the named colours and the fonts, so the next editor starts from the defaults.
#include "basictools/singleton/CSingleton.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"

namespace Talvesk::JuceTalveskLib
{
class ALookAndFeel : public BaseLookAndFeel, public CSingleton<ALookAndFeel>
{
public:
    ~ALookAndFeel() override;

    // Creates the instance when needed and makes it JUCE's default look and feel: this makes
    // the toolkit's desktop, which opens the display. Message thread.
    static ALookAndFeel& InstallAsDefault();
    // Stops JUCE using the instance as its default (only when it was made so: the desktop is
    // not made for this), then deletes it. Message thread.
    static void Delete();

    using BaseLookAndFeel::InitFromXML;
    // Colours of the description change the named colour table, whose look-and-feel entries
    // then reach the toolkit's colour ids.
    bool InitFromXML(const Node* inNode, const BasicShared& inContext) override;

    // The toolkit's typeface, or the lazily kerned one of the same system font.
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& inFont) override;

private:
    friend class CSingleton<ALookAndFeel>;
    ALookAndFeel() : BaseLookAndFeel("") {}

    bool mIsDefault = false;
};
} // namespace Talvesk::JuceTalveskLib
