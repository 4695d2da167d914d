// A user preset saved through the installed product's editor, as a user saves it on the virtual
// X server: the sound edited, the preset bar's "Save" clicked, the save form filled with the
// keyboard ("My Pad" in a bank of its own) and saved. The file lies in the data root's
// "Kelvane V/User/<bank>", the preset database and the loader's "All Packs" list it, and a fresh
// instance's editor loads it with the edit. The save form's picture goes to "editor-shots".
#include "kelvane/tests/juce_host/JuceHostDesktop.h"
#include "kelvane/tests/juce_host/JuceHostPresetMenus.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace ::Talvesk::Test::PresetMenus;

using JuceHostEditorSave = HostedPresetMenuFixture;

// Text typed on the server's keyboard: a letter of upper case with the shift key held.
using Typist = ::Talvesk::Test::Desktop;

constexpr const char* kSaveButton = "Preset Bar Save";
constexpr const char* kSavePopup = "PresetSavePopup";
constexpr const char* kNameBox = "PresetSavePopup Save Preset Name Editor";
constexpr const char* kBankBox = "PresetSavePopup Save Pack Selector text";
constexpr const char* kSaveOk = "PresetSavePopup Save Buttons Ok";
constexpr const char* kEdited = "KelvaneVCF_Freq";
constexpr float kEditedValue = 0.137f;

TEST_F(JuceHostEditorSave, APresetSavedThroughTheToolbarLandsInItsBankAndLoadsWithTheEdit)
{
    Typist keyboard;
    ASSERT_TRUE(keyboard.IsOpen());
    mInstance = NewInstance();
    ASSERT_NE(mInstance, nullptr);
    ASSERT_TRUE(KvTest::WaitForPopulation(Database()));
    ASSERT_TRUE(OpenEditor(*mInstance));
    const fs::path resources = mInstall.Bundle() / "Contents" / "Resources";
    const juce::Rectangle<int> window = mEditor->getScreenBounds();
    const double scale = window.getWidth() / KvTest::ReferenceWidth(resources).value_or(window.getWidth());
    const auto boxOf = [&](const char* inTitle) -> std::optional<juce::Rectangle<int>>
    {
        const auto box = KvTest::FindElementInBundle(
            resources, [&](const juce::XmlElement& inElement)
            { return inElement.getStringAttribute("title") == inTitle; });
        if (!box)
            return std::nullopt;
        return (*box * scale).toNearestInt() + window.getPosition();
    };
    const auto save = boxOf(kSaveButton);
    const auto popup = boxOf(kSavePopup);
    const auto name = boxOf(kNameBox);
    const auto bank = boxOf(kBankBox);
    const auto ok = boxOf(kSaveOk);
    ASSERT_TRUE(save && popup && name && bank && ok);

    // The edit: the filter's frequency moved as the host moves it.
    juce::AudioProcessorParameter* edited = KvTest::FindHostedByEngineName(*mInstance, kEdited);
    ASSERT_NE(edited, nullptr);
    edited->setValueNotifyingHost(kEditedValue);
    KvTest::PumpMessages(300);

    // "Save" on the opening (factory) preset opens the form.
    const juce::Image before = mScreen.Capture(*popup);
    mScreen.Click(save->getCentre());
    ASSERT_TRUE(PumpWithHand(
        [&] { return KvTest::VisiblyDifferingPixels(before, mScreen.Capture(*popup)) > popup->getWidth() * 4; },
        kHangGuardMs))
        << "no save form";
    const juce::Image form = KvTest::SettledCapture(mScreen, *popup, kHangGuardMs);
    EXPECT_TRUE(KvTest::WriteShot(form, "save-popup.png"));
    EXPECT_GT(KvTest::LuminanceDeviation(form), 4.0);

    mScreen.Click(name->getCentre());
    KvTest::PumpMessages(200);
    keyboard.SelectAll();
    keyboard.Type("My Pad");
    KvTest::PumpMessages(200);
    mScreen.Click(bank->getCentre());
    KvTest::PumpMessages(200);
    keyboard.SelectAll();
    keyboard.Type("My Bank");
    KvTest::PumpMessages(200);
    EXPECT_TRUE(KvTest::WriteShot(KvTest::SettledCapture(mScreen, *popup, kHangGuardMs), "save-popup-filled.png"));
    mScreen.Click(ok->getCentre());

    const fs::path file = Presets() / "Kelvane V" / "User" / "My Bank" / "My Pad";
    ASSERT_TRUE(PumpWithHand([&] { return fs::is_regular_file(file); }, kHangGuardMs))
        << "nothing saved at " << file;
    ASSERT_TRUE(KvTest::PumpUntil(
        [&]
        {
            const auto rows = KvTest::QueryColumn(Database(), "SELECT name FROM Preset_Id WHERE name = 'My Pad'");
            return rows && rows->size() == 1;
        },
        kHangGuardMs));

    // A fresh instance's loader lists it under "All Packs" among the library's presets, by name,
    // and loads it with the edit.
    const Library library = LibraryFromSources();
    std::vector<Listed> all;
    for (const auto& [bankName, types] : library)
        for (const auto& [type, names] : types)
            for (const std::string& preset : names)
                all.push_back({preset, bankName});
    all.push_back({"My Pad", "My Bank"});
    std::stable_sort(all.begin(), all.end(), [](const Listed& inA, const Listed& inB)
                     { return FoldedLess(inA.mName, inB.mName); });
    const auto at = std::find(all.begin(), all.end(), Listed{"My Pad", "My Bank"}) - all.begin();

    const size_t withEditor = mScreen.ShownWindows().size();
    mEditor.reset();
    ASSERT_TRUE(KvTest::PumpUntil([&] { return mScreen.ShownWindows().size() < withEditor; }, kHangGuardMs));
    mSecond = NewInstance();
    ASSERT_NE(mSecond, nullptr);
    juce::AudioProcessorParameter* loaded = KvTest::FindHostedByEngineName(*mSecond, kEdited);
    ASSERT_NE(loaded, nullptr);
    EXPECT_GT(std::abs(loaded->getValue() - kEditedValue), 1e-3f) << "the edit is the fresh instance's own";
    ASSERT_TRUE(OpenEditor(*mSecond));
    EXPECT_EQ(Choose({0, 0, static_cast<int>(at)}), (Listed{"My Pad", "My Bank"}));
    EXPECT_TRUE(KvTest::PumpUntil([&] { return std::abs(loaded->getValue() - kEditedValue) < 1e-3f; },
                                  kHangGuardMs))
        << loaded->getValue();
}
} // namespace
