// A user preset saved through the installed product's editor, as a user saves it on the virtual
// X server: the sound edited, the preset bar's "Save" clicked, the save form filled with the
// keyboard ("My Pad" in a bank of its own) and saved. The file lies in the data root's
// "Kelvane V/User/<bank>", the preset database and the loader's "All Packs" list it, and a fresh
// instance's editor loads it with the edit. Ctrl+Alt+S then saves that user preset in place, and
// with Shift opens the form. The save form's picture goes to "editor-shots".
#include "kelvane/tests/juce_host/JuceHostDesktop.h"
#include "kelvane/tests/juce_host/JuceHostPresetMenus.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace ::Talvesk::Test::PresetMenus;

// Text typed on the server's keyboard: a letter of upper case with the shift key held.
using Typist = ::Talvesk::Test::Desktop;

constexpr const char* kSaveButton = "Preset Bar Save";
constexpr const char* kSavePopup = "PresetSavePopup";
constexpr const char* kNameBox = "PresetSavePopup Save Preset Name Editor";
constexpr const char* kBankBox = "PresetSavePopup Save Pack Selector text";
constexpr const char* kSaveOk = "PresetSavePopup Save Buttons Ok";
constexpr const char* kLogo = "Preset Bar Logo";
constexpr const char* kEdited = "KelvaneVCF_Freq";
constexpr float kEditedValue = 0.137f;

class JuceHostEditorSave : public HostedPresetMenuFixture
{
protected:
    // An element's box on the screen, by its title in the bundle's description.
    std::optional<juce::Rectangle<int>> BoxOf(const char* inTitle) const
    {
        const fs::path resources = mInstall.Bundle() / "Contents" / "Resources";
        const juce::Rectangle<int> window = mEditor->getScreenBounds();
        const double scale =
            window.getWidth() / KvTest::ReferenceWidth(resources).value_or(window.getWidth());
        const auto box = KvTest::FindElementInBundle(
            resources, [&](const juce::XmlElement& inElement)
            { return inElement.getStringAttribute("title") == inTitle; });
        if (!box)
            return std::nullopt;
        return (*box * scale).toNearestInt() + window.getPosition();
    }
    fs::path MyPad() const { return Presets() / "Kelvane V" / "User" / "My Bank" / "My Pad"; }
    // A new instance's editor, and the sound edited and saved through the preset bar's "Save"
    // and its form, typed, as "My Pad" in "My Bank", until its file is written.
    void OpenAndSaveThroughTheForm(Typist& ioKeyboard)
    {
        ASSERT_TRUE(ioKeyboard.IsOpen());
        mInstance = NewInstance();
        ASSERT_NE(mInstance, nullptr);
        ASSERT_TRUE(KvTest::WaitForPopulation(Database()));
        ASSERT_TRUE(OpenEditor(*mInstance));
        const auto save = BoxOf(kSaveButton);
        const auto popup = BoxOf(kSavePopup);
        const auto name = BoxOf(kNameBox);
        const auto bank = BoxOf(kBankBox);
        const auto ok = BoxOf(kSaveOk);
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
            [&] {
                return KvTest::VisiblyDifferingPixels(before, mScreen.Capture(*popup)) >
                       popup->getWidth() * 4;
            },
            kHangGuardMs))
            << "no save form";
        const juce::Image form = KvTest::SettledCapture(mScreen, *popup, kHangGuardMs);
        EXPECT_TRUE(KvTest::WriteShot(form, "save-popup.png"));
        EXPECT_GT(KvTest::LuminanceDeviation(form), 4.0);

        mScreen.Click(name->getCentre());
        KvTest::PumpMessages(200);
        ioKeyboard.SelectAll();
        ioKeyboard.Type("My Pad");
        KvTest::PumpMessages(200);
        mScreen.Click(bank->getCentre());
        KvTest::PumpMessages(200);
        ioKeyboard.SelectAll();
        ioKeyboard.Type("My Bank");
        KvTest::PumpMessages(200);
        EXPECT_TRUE(KvTest::WriteShot(KvTest::SettledCapture(mScreen, *popup, kHangGuardMs),
                                      "save-popup-filled.png"));
        mScreen.Click(ok->getCentre());
        ASSERT_TRUE(PumpWithHand([&] { return fs::is_regular_file(MyPad()); }, kHangGuardMs))
            << "nothing saved at " << MyPad();
    }
};

TEST_F(JuceHostEditorSave, APresetSavedThroughTheToolbarLandsInItsBankAndLoadsWithTheEdit)
{
    Typist keyboard;
    const fs::path file = MyPad();
    OpenAndSaveThroughTheForm(keyboard);
    if (HasFatalFailure())
        return;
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

// The editor's save shortcut on a user preset: Ctrl+Alt+S saves it in place, with no form;
// with Shift it opens the save form.
TEST_F(JuceHostEditorSave, CtrlAltSSavesAUserPresetInPlaceAndShiftOpensTheForm)
{
    Typist keyboard;
    const fs::path file = MyPad();
    OpenAndSaveThroughTheForm(keyboard);
    if (HasFatalFailure())
        return;
    const auto popup = BoxOf(kSavePopup);
    const auto logo = BoxOf(kLogo);
    ASSERT_TRUE(popup && logo);
    const auto contents = [&]
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string saved = contents();
    ASSERT_FALSE(saved.empty());

    // Another edit, then the shortcut with the pointer on the bar's logo (keys go to the window
    // under it): the file takes the edit and no form opens.
    juce::AudioProcessorParameter* edited = KvTest::FindHostedByEngineName(*mInstance, kEdited);
    ASSERT_NE(edited, nullptr);
    edited->setValueNotifyingHost(0.61f);
    mScreen.Move(logo->getCentre());
    KvTest::PumpMessages(300);
    const juce::Image closed = KvTest::SettledCapture(mScreen, *popup, kHangGuardMs);
    keyboard.PressWith({XK_Control_L, XK_Alt_L}, XK_s);
    EXPECT_TRUE(KvTest::PumpUntil(
        [&]
        {
            const std::string now = contents();
            return !now.empty() && now != saved;
        },
        kHangGuardMs))
        << "Ctrl+Alt+S did not save the user preset in place";
    EXPECT_LE(KvTest::VisiblyDifferingPixels(closed, mScreen.Capture(*popup)), popup->getWidth())
        << "Ctrl+Alt+S opened a form";

    keyboard.PressWith({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_s);
    EXPECT_TRUE(KvTest::PumpUntil(
        [&] {
            return KvTest::VisiblyDifferingPixels(closed, mScreen.Capture(*popup)) >
                   popup->getWidth() * 4;
        },
        kHangGuardMs))
        << "Ctrl+Alt+Shift+S did not open the save form";
    EXPECT_TRUE(KvTest::WriteShot(KvTest::SettledCapture(mScreen, *popup, kHangGuardMs),
                                  "save-shortcut-shift.png"));
}
} // namespace
