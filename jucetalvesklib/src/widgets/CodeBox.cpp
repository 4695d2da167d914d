#include "jucetalvesklib/src/widgets/CodeBox.h"

#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib
{
CodeBox::CodeBox(const std::string& inName, const TextBoxAttributes& inAttributes)
    : TextBox(inName, inAttributes)
{
}

std::unique_ptr<DeclarativeUI::SmartComponent> CodeBox::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    return std::make_unique<CodeBox>(
        ioRequest.mTitle, GetTextBoxAttribute(ioRequest.mNode, ioRequest.mBuilder.GetShared()));
}

juce::AttributedString CodeBox::ColourRuns(const std::string& inText, const std::set<char>& inDelimiters)
{
    juce::AttributedString runs;
    const auto append = [&](size_t inFrom, size_t inTo, juce::uint32 inColour)
    {
        if (inTo > inFrom)
            runs.append(juce::String::fromUTF8(inText.data() + inFrom, static_cast<int>(inTo - inFrom)),
                        juce::Colour(inColour));
    };
    size_t plain = 0;
    size_t at = 0;
    while (at < inText.size())
    {
        const char c = inText[at];
        if (c == '"')
        {
            append(plain, at, kPlainColour);
            const size_t close = inText.find('"', at + 1);
            const size_t end = close == std::string::npos ? inText.size() : close + 1;
            append(at, end, kQuotedColour);
            at = plain = end;
        }
        else if (inDelimiters.count(c) != 0)
        {
            append(plain, at, kPlainColour);
            append(at, at + 1, kDelimiterColour);
            at = plain = at + 1;
        }
        else
            ++at;
    }
    append(plain, inText.size(), kPlainColour);
    return runs;
}

void CodeBox::SetCodeText(const std::string& inText)
{
    mRuns = ColourRuns(inText, mDelimiters);
    juce::TextEditor& editor = GetEditor();
    editor.clear();
    const juce::String whole = mRuns.getText();
    for (int i = 0; i < mRuns.getNumAttributes(); ++i)
    {
        const juce::AttributedString::Attribute& run = mRuns.getAttribute(i);
        editor.setColour(juce::TextEditor::textColourId, run.colour);
        editor.insertTextAtCaret(whole.substring(run.range.getStart(), run.range.getEnd()));
    }
    ADrawable::SetText(inText);
    editor.setColour(juce::TextEditor::textColourId, juce::Colour(kPlainColour));
}

const DeclarativeUI::AttributesTable& CodeBox::GetAttributes() const
{
    static const DeclarativeUI::AttributesTable table("codebox", TextBox::GetAttributes());
    return table;
}
} // namespace Talvesk::JuceTalveskLib
