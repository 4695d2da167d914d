// The preset bar's MIDI parts in the bundle's own editor: the configuration menu is the
// configuration widget with its menu button and name label, its save popup waits hidden, and the
// page of assignments holds the list under its header, both laid out in the page when it opens.
#include "jucetalvesklib/src/Midi/MidiAssignmentResultList.h"
#include "jucetalvesklib/src/Midi/TalveskToolbarMidiConfig.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"
#include "kelvane/tests/ui/BundleEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace UI = JuceTalveskLib::DeclarativeUI;

std::string Describe(const juce::Component* inComponent)
{
    if (inComponent == nullptr)
        return "none";
    return inComponent->getBounds().toString().toStdString() +
           (inComponent->isVisible() ? " visible" : " hidden") +
           (inComponent->isShowing() ? " showing" : "");
}

TEST(PresetBarMidiTest, TheMenuTheSavePopupAndTheAssignmentPageAreTheMidiWidgets)
{
    BundleEditor editor;
    ASSERT_NE(editor.mView, nullptr);
    BundleEditor::OnMessageThread(
        [&]
        {
            auto* config = dynamic_cast<JuceTalveskLib::TalveskToolbarMidiConfig*>(
                editor.Find("Preset Bar MIDI Config"));
            ASSERT_NE(config, nullptr);
            ASSERT_NE(config->GetNameLabel(), nullptr);
            EXPECT_EQ(config->GetNameLabel(), editor.Find("Toolbar_MidiConfig_ConfigName"));
            ASSERT_NE(config->GetSavePopup(), nullptr);
            EXPECT_FALSE(config->GetSavePopup()->isVisible());
            EXPECT_NE(config->GetNameEditor(), nullptr);
        });
    ASSERT_TRUE(editor.Press("Preset Bar MIDI Page Button"));
    EXPECT_TRUE(BundleEditor::Eventually(
        [&]
        {
            bool shown = false;
            BundleEditor::OnMessageThread(
                [&] { shown = editor.Find("Preset Bar MIDI Page")->isVisible(); });
            return shown;
        }));
    BundleEditor::OnMessageThread(
        [&]
        {
            UI::SmartComponent* page = editor.Find("Preset Bar MIDI Page");
            auto* header = dynamic_cast<JuceTalveskLib::MidiAssignmentResultListHeader*>(
                editor.Find("Preset Bar MIDI Assignment List Header"));
            auto* list = dynamic_cast<JuceTalveskLib::MidiAssignmentResultList*>(
                editor.Find("Preset Bar MIDI Assignment List"));
            ASSERT_NE(header, nullptr);
            ASSERT_NE(list, nullptr);
            SCOPED_TRACE("page " + Describe(page) + ", header " + Describe(header) + ", list " +
                         Describe(list) + ", list parent " + Describe(list->getParentComponent()));
            // The header draws its column titles: text in each column's cell.
            const juce::Image picture =
                header->createComponentSnapshot(header->getLocalBounds(), true, 1.0f);
            int lit = 0;
            for (int y = 0; y < picture.getHeight(); ++y)
                for (int x = 0; x < picture.getWidth(); ++x)
                    lit += picture.getPixelAt(x, y).getBrightness() > 0.3f ? 1 : 0;
            EXPECT_GT(lit, 40) << "no column titles";
            for (int32_t column = 0; column < 5; ++column)
                EXPECT_GT(header->GetColumnTextWidth(column), 0) << column;
            EXPECT_GT(header->getWidth(), page->getWidth() / 2);
            EXPECT_GT(header->getHeight(), 0);
            EXPECT_GT(list->getHeight(), 0);
            const juce::Rectangle<int> inPage = page->getLocalBounds();
            EXPECT_TRUE(inPage.contains(page->getLocalArea(header, header->getLocalBounds())));
            EXPECT_TRUE(inPage.contains(page->getLocalArea(list, list->getLocalBounds())));
            // The list follows the page's button that learns a parameter chosen from a menu.
            UI::SmartComponent* learn = editor.Find("Midi Assign From List");
            ASSERT_NE(learn, nullptr);
            EXPECT_EQ(static_cast<UI::SmartComponent*>(list->GetAssignButton()), learn);
            EXPECT_TRUE(learn->isVisible());
            EXPECT_TRUE(inPage.contains(page->getLocalArea(learn, learn->getLocalBounds())));
        });
}
// The texts of the preset bar's components, by name, as the editor shows them.
std::map<std::string, std::string> PresetBarTexts(const BundleEditor& inEditor)
{
    std::map<std::string, std::string> texts;
    BundleEditor::OnMessageThread(
        [&]
        {
            std::vector<juce::Component*> pending{inEditor.Find("Preset Bar")};
            while (!pending.empty())
            {
                juce::Component* at = pending.back();
                pending.pop_back();
                if (at == nullptr)
                    continue;
                if (auto* smart = dynamic_cast<UI::SmartComponent*>(at))
                    if (!smart->GetText().empty())
                        texts[smart->getName().toStdString()] = smart->GetText();
                for (juce::Component* child : at->getChildren())
                    pending.push_back(child);
            }
        });
    return texts;
}

// A session reloaded into a new instance shows what the saved one showed: the MIDI
// configuration's name beside "MIDI" (no "*" of an unsaved change), the preset's name and the
// other texts of the preset bar.
TEST(PresetBarMidiTest, TheTextsOfASavedSessionComeBackInANewInstance)
{
    std::string chunk;
    std::map<std::string, std::string> saved;
    {
        BundleEditor editor(true);
        ASSERT_NE(editor.mView, nullptr);
        saved = PresetBarTexts(editor);
        ASSERT_EQ(saved["Toolbar_MidiConfig_ConfigName"], "Generic MIDI Controller");
        ASSERT_FALSE(saved["Toolbar_Preset_Preset"].empty());
        BundleEditor::OnMessageThread(
            [&]
            {
                RecordingStream stream;
                ASSERT_EQ(editor.mController->getState(&stream), Steinberg::kResultOk);
                chunk = stream.mData;
            });
    }
    BundleEditor restored(true);
    ASSERT_NE(restored.mView, nullptr);
    BundleEditor::OnMessageThread([&] { ApplyStateChunk(*restored.mController, chunk); });
    EXPECT_EQ(PresetBarTexts(restored), saved);
}

// A press on a knob reaches the controller's MIDI learn: while learn is on it picks the knob's
// parameter as the learn target; while it is off it picks nothing.
TEST(PresetBarMidiTest, APressOnAKnobPicksItsParameterForLearningOnlyWhileLearnIsOn)
{
    BundleEditor editor;
    ASSERT_NE(editor.mView, nullptr);
    auto* midi =
        dynamic_cast<JuceTalveskLib::IMidiAssignmentManager*>(editor.mController->GetMidiConfigManager());
    ASSERT_NE(midi, nullptr);
    int32_t cutoff = -1;
    const auto press = [&]
    {
        BundleEditor::OnMessageThread(
            [&]
            {
                auto* knob = dynamic_cast<UI::IViewControlled*>(editor.Find("Filter KelvaneVCF_Freq Knob"));
                ASSERT_NE(knob, nullptr);
                const UI::ParamSlot& slot = knob->GetParamSlots().at(0);
                ASSERT_NE(slot.mController, nullptr);
                cutoff = knob->GetParamIdFromIdx(0);
                slot.mController->SelectForAssignment(false, false);
            });
    };
    press();
    EXPECT_EQ(midi->GetMidiLearnTargetParamId(), -1) << "picked with learn off";

    midi->SetMidiLearnActive(true);
    ASSERT_TRUE(BundleEditor::Eventually([&] { return midi->IsMidiLearnActive(); }));
    press();
    EXPECT_NE(cutoff, -1);
    EXPECT_EQ(midi->GetMidiLearnTargetParamId(), cutoff);
    midi->SetMidiLearnActive(false);
}
} // namespace
} // namespace Talvesk::Kelvane
