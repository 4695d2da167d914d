#pragma once
// Typing into a filter column's additional element (" + ") as a user does: a click opens its
// in-place editor, the text is typed through the editor's input filter, Escape leaves it.
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

#include "jucetalvesklib/src/PresetBrowser/SimpleFilledComponent.h"
#include "testsupport/widgets/MouseSynth.h"

namespace Talvesk::JuceTalveskLib
{
// What the editor kept of inTyped; "<no add item>" when the column shows none.
inline std::string TypedIntoAddItem(SimpleFilledComponent& ioColumn, const std::string& inTyped)
{
    for (const auto& item : ioColumn.GetItemButtons())
    {
        if (item->GetText() != ioColumn.GetAddItemName() || !item->isVisible())
            continue;
        ::Talvesk::Test::MouseSynth(*item).Click({4.0f, 4.0f});
        TextBox* box = item->GetTextEditor();
        if (box == nullptr || !item->IsEditing())
            return "<not editing>";
        juce::TextEditor& editor = box->GetEditor();
        editor.setText("", false);
        editor.insertTextAtCaret(juce::String::fromUTF8(inTyped.c_str()));
        const std::string kept = editor.getText().toStdString();
        item->textEditorEscapeKeyPressed(editor);
        return kept;
    }
    return "<no add item>";
}
} // namespace Talvesk::JuceTalveskLib
