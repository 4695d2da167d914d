#pragma once
// A read-mostly text box for short markup (the XML of a component in the authoring tools),
// coloured in three runs: quoted strings, delimiter characters and the rest.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>
#include <string>

#include "jucetalvesklib/src/widgets/TextBox.h"

namespace Talvesk::JuceTalveskLib
{
class CodeBox : public TextBox
{
public:
    static constexpr juce::uint32 kPlainColour = 0xFFADD8E6u;
    static constexpr juce::uint32 kQuotedColour = 0xFFFF8C00u;
    static constexpr juce::uint32 kDelimiterColour = 0xFF808080u;

    CodeBox(const std::string& inName, const TextBoxAttributes& inAttributes);

    // The factory's creator for "codebox".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // inText cut into coloured runs: from a double quote through the next one (or to the end
    // without one), each delimiter alone, and the plain text between them.
    static juce::AttributedString ColourRuns(const std::string& inText, const std::set<char>& inDelimiters);

    // Fills the editor with the coloured text; the box's text becomes inText.
    void SetCodeText(const std::string& inText);
    // "codebox": the text box's table unchanged.
    const DeclarativeUI::AttributesTable& GetAttributes() const override;

    const std::set<char>& GetDelimiters() const { return mDelimiters; }
    const juce::AttributedString& GetCodeRuns() const { return mRuns; }

private:
    std::set<char> mDelimiters{'<', '>', '/', '='};
    juce::AttributedString mRuns;
};
} // namespace Talvesk::JuceTalveskLib
