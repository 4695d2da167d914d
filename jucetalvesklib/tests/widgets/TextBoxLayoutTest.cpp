// The text box's editor at each layout pass: it takes the drawable's font whether it shows one
// line or wraps its text onto several, so a wrapped text follows the editor's size.
#include <gtest/gtest.h>

#include <string>

#include "jucetalvesklib/src/widgets/TextBox.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using ::Talvesk::Test::XmlSnippet;

TEST(TextBoxLayout, TheEditorTakesTheDrawablesFontOnEveryLayoutOneLineOrWrapped)
{
    juce::ScopedJuceInitialiser_GUI juce;
    DeclarativeUI::SShared shared;
    const std::string text = "A description long enough to need three lines or more in a box "
                             "this narrow, at the larger size and at the smaller one.";
    for (const char* xml : {R"(<textbox/>)", R"(<textbox multiline="1"/>)"})
    {
        SCOPED_TRACE(xml);
        XmlSnippet snippet(xml);
        TextBox box("t", TextBox::GetTextBoxAttribute(*snippet.Root(), shared));
        box.setBounds(0, 0, 120, 80);
        box.UpdateAfterChildrenLoading();
        box.SetTextBoxText(text);
        // An editor shown at 60% of its reference size: the drawable's font shrinks with it.
        for (const float size : {20.0f, 12.0f})
        {
            box.GetTextDrawable().SetFontSize(size);
            box.LayoutChildren();
            EXPECT_FLOAT_EQ(box.GetEditor().getFont().getHeight(), size);
        }
    }
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
