#pragma once
// The editor's process-wide look and feel, a singleton created on first use. The controller's
// GUI registry makes it JUCE's default look and feel when the first controller starts the GUI
// and deletes it when the last one shuts the GUI down; deleting it also releases the named
// colours and the fonts, so the next editor starts from the defaults.
#include "basictools/singleton/CSingleton.h"
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"

namespace Talvesk::JuceTalveskLib
{
class ALookAndFeel : public BaseLookAndFeel, public CSingleton<ALookAndFeel>
{
public:
    ~ALookAndFeel() override;

    // Creates the instance when needed and makes it JUCE's default look and feel. Message
    // thread.
    static ALookAndFeel& InstallAsDefault();
    // Stops JUCE using the instance as its default, then deletes it. Message thread.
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
};
} // namespace Talvesk::JuceTalveskLib
