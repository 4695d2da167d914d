// The preset bar's MIDI parts in the bundle's own editor: the configuration menu is the
// configuration widget with its menu button and name label, its save popup waits hidden, and the
// page of assignments holds the list under its header, both laid out in the page when it opens.
#include "jucetalvesklib/src/Midi/MidiAssignmentResultList.h"
#include "jucetalvesklib/src/Midi/TalveskToolbarMidiConfig.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"
#include "jucetalvesklib/src/Midi/MidiConfigManager.h"
#include "kelvane/tests/ui/BundleEditor.h"
#include "testsupport/widgets/ManualClock.h"
#include "testsupport/widgets/MouseSynth.h"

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
// The "MIDI Map" list selects as every result list does: Ctrl adds a row, Shift takes the range
// from the last one, a plain click one row, and a second release on a row within 400 ms is a
// double click.
TEST(PresetBarMidiTest, TheMidiMapListTakesCtrlShiftAndDoubleClicks)
{
    BundleEditor editor(true);
    ASSERT_NE(editor.mView, nullptr);
    // Four of the filter's knobs on controllers 20 to 23 of channel 1.
    BundleEditor::OnMessageThread(
        [&]
        {
            WrapperLib::MidiConfigManager* midi = editor.mController->GetMidiConfigManager();
            ASSERT_NE(midi, nullptr);
            int32_t controller = 20;
            for (const char* knob : {"Filter KelvaneVCF_Freq Knob", "Filter KelvaneVCF_Res Knob",
                                     "Filter KelvaneVCF_EnvAmt Knob",
                                     "Filter KelvaneVCF_FreqDispAmt Knob"})
            {
                auto* bound = dynamic_cast<UI::IViewControlled*>(editor.Find(knob));
                ASSERT_NE(bound, nullptr) << knob;
                ASSERT_TRUE(midi->SetMIDICCAssigned(bound->GetParamIdFromIdx(0), controller++, 0, false))
                    << knob;
            }
        });
    ASSERT_TRUE(editor.Press("Preset Bar MIDI Page Button"));
    JuceTalveskLib::MidiAssignmentResultList* list = nullptr;
    ASSERT_TRUE(BundleEditor::Eventually(
        [&]
        {
            list = dynamic_cast<JuceTalveskLib::MidiAssignmentResultList*>(
                editor.Find("Preset Bar MIDI Assignment List"));
            return list != nullptr && list->isVisible() && list->GetRowCount() >= 4;
        }))
        << "no page of four assignments: " << (list != nullptr ? list->GetRowCount() : -1);
    struct Heard : JuceTalveskLib::Widgets::ResultList::IListener
    {
        void OnRowClicked(int32_t inRow, int32_t inType) override
        {
            mClicks.push_back(std::to_string(inRow) + ":" + std::to_string(inType));
        }
        std::vector<std::string> mClicks;
    } heard;
    ::Talvesk::Test::ManualClock clock;
    BundleEditor::OnMessageThread(
        [&]
        {
            list->SetClock(clock);
            list->AddListener(&heard);
            const int ctrl = ::Talvesk::Test::MouseSynth::kLeft | juce::ModifierKeys::commandModifier;
            const int shift = ::Talvesk::Test::MouseSynth::kLeft | juce::ModifierKeys::shiftModifier;
            const int plain = ::Talvesk::Test::MouseSynth::kLeft;
            struct Case
            {
                int32_t mRow;
                double mAfterMs;
                int mMods;
                std::vector<int32_t> mSelection;
                std::vector<std::string> mClicks;
            };
            const Case cases[] = {
                {0, 1000, plain, {0}, {"0:1"}},
                {2, 1000, ctrl, {0, 2}, {}},
                {3, 1000, shift, {2, 3}, {}},
                {1, 1000, plain, {1}, {"1:1"}},
                {1, 100, plain, {1}, {"1:0"}},
            };
            // A point of the parameter's name (the third column), away from the row's cells.
            const JuceTalveskLib::Widgets::ResultListColumn& name = list->GetColumns().at(2).mLayout;
            const float x = static_cast<float>(name.mInnerX + 2);
            for (const Case& c : cases)
            {
                clock.Step(c.mAfterMs);
                heard.mClicks.clear();
                const float y = static_cast<float>(c.mRow * list->RowHeight() + list->RowHeight() / 2);
                ::Talvesk::Test::MouseSynth(*list).Click({x, y}, c.mMods);
                EXPECT_EQ(list->GetSelection(), c.mSelection) << c.mRow;
                EXPECT_EQ(heard.mClicks, c.mClicks) << c.mRow;
            }
            list->RemoveListener(&heard);
            list->SetClock(JuceTalveskLib::IClock::System());
        });
}
} // namespace
} // namespace Talvesk::Kelvane
