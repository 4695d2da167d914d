/*
 * Ties the shared look and feel to the singletons it depends on: AColour for named colours and
 * AFont for fonts. A description is read by the base class with a setter that writes to AColour,
 * and the table is then copied to the toolkit's colour ids.
 */
#include "jucetalvesklib/src/graphics/ALookAndFeel.h"

#include "constants/LookAndFeelVocabulary.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"
#include "jucetalvesklib/src/graphics/Fonts/SystemTypefaces.h"

namespace Talvesk::JuceTalveskLib
{
ALookAndFeel::~ALookAndFeel()
{
    AColour::Kill();
    AFont::Kill();
}

ALookAndFeel& ALookAndFeel::InstallAsDefault()
{
    ALookAndFeel* instance = GetInstance();
    juce::LookAndFeel::setDefaultLookAndFeel(instance);
    instance->mIsDefault = true;
    return *instance;
}

void ALookAndFeel::Delete()
{
    // GetInstance would create an instance just to delete it, hence the test.
    if (!Exists())
        return;
    // JUCE keeps only a weak reference, but components still pointing at it must let go first.
    if (GetInstance()->mIsDefault && &juce::LookAndFeel::getDefaultLookAndFeel() == GetInstance())
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    Kill();
}

juce::Typeface::Ptr ALookAndFeel::getTypefaceForFont(const juce::Font& inFont)
{
    return SystemTypefaces::Lazy(BaseLookAndFeel::getTypefaceForFont(inFont));
}

bool ALookAndFeel::InitFromXML(const Node* inNode, const BasicShared& inContext)
{
    BaseLookAndFeel::InitFromXML(inNode, inContext,
                                 [](const std::string& inName, juce::Colour inColour)
                                 { AColour::GetInstance()->SetColour(inName, inColour); });
    AColour& namedColours = *AColour::GetInstance();
    // Runs for a null node too and copies every listed name, changed or not. If reading throws,
    // this loop is skipped: the table keeps the entries already set, but the toolkit's ids do not
    // get them.
    for (const auto& [name, ids] : LookAndFeelVocabulary::kLookAndFeelColourIds)
    {
        const juce::Colour colour = namedColours.GetColour(std::string(name));
        for (const int32_t id : ids)
            setColour(id, colour);
    }
    return true;
}
} // namespace Talvesk::JuceTalveskLib
