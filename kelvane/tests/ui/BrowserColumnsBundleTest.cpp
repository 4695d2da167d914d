// The preset browser's filter columns in the bundle's own editor over the installed library, as
// a musician uses them: a bank of the user's renamed and deleted from the bank list's right-click
// menu (the new name asked for in the text-input popup, the deletion confirmed in the message
// popup), and the info panel's characteristic sets, whose " + " takes no comma.
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/SimpleFilledComponent.h"
#include "jucetalvesklib/src/dialogs/MessagePopupBase.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/src/widgets/SmartFilledBankList.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "jucetalvesklib/tests/PresetBrowser/AddItemTyping.h"
#include "kelvane/tests/ui/BundleEditor.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/MouseSynth.h"
#include "testsupport/widgets/ScriptedMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace fs = std::filesystem;
namespace Lib = JuceTalveskLib;

// The host of these editors offers its run loop: the test's thread is the message thread, and
// posted work runs as the test pumps the message loop, within a bound far beyond any delay.
template <typename Done> bool SoonEnough(Done&& inDone)
{
    return ::Talvesk::Test::PumpUntil(std::forward<Done>(inDone), 60000);
}

class BrowserColumnsBundle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEditor.PopulationEnded());
    }
    Lib::IPresetManager& Manager() { return *mEditor.mController->GetPresetManager(); }
    Lib::PresetBrowserController& Browser()
    {
        return dynamic_cast<Lib::PresetBrowserController&>(Manager().GetPresetBrowserController());
    }
    fs::path UserBank(const std::string& inBank)
    {
        return fs::path(Manager().GetPresetsRootFolderPath()) / "Kelvane V" / "User" / inBank;
    }
    // The current sound saved as "My Strings" in the user's bank "Mine", then loaded.
    void SaveIntoMine()
    {
        BundleEditor::OnMessageThread(
            [&]
            {
                Lib::PresetData mine = Manager().GetCurrentPreset();
                mine.mId.mName = "My Strings";
                mine.mId.mPack = "Mine";
                ASSERT_TRUE(Manager().SavePresetFileAndUpdatePresetList(mine, 0, false, false).mOk);
                ASSERT_TRUE(Browser().LoadPresetFromPath(
                    false, 0, (UserBank("Mine") / "My Strings").string(), 2, false));
            });
    }
    // The bank list's item that shows inBank; null while it shows none.
    Lib::EditableButton* BankItem(const std::string& inBank)
    {
        auto& banks = dynamic_cast<Lib::Widgets::SmartFilledBankList&>(*mEditor.Find("List Packs Filter"));
        for (const auto& item : banks.GetItemButtons())
            if (item->isVisible() && item->GetText() == inBank)
                return item.get();
        return nullptr;
    }
    // A right click on inBank's item, then the menu's choice inChoice.
    void ChooseFromBankMenu(const std::string& inBank, int32_t inChoice)
    {
        Lib::EditableButton* item = nullptr;
        ASSERT_TRUE(SoonEnough([&] { return (item = BankItem(inBank)) != nullptr; })) << inBank;
        const size_t menus = mMenus.Shown().size();
        BundleEditor::OnMessageThread(
            [&] { ::Talvesk::Test::MouseSynth(*item).Click({5.0f, 5.0f}, ::Talvesk::Test::MouseSynth::kRight); });
        ASSERT_EQ(mMenus.Shown().size(), menus + 1) << "no menu for " << inBank;
        BundleEditor::OnMessageThread([&] { ASSERT_TRUE(mMenus.Choose(inChoice)); });
    }
    std::string Text(const std::string& inComponent) const
    {
        Lib::DeclarativeUI::SmartComponent* component = mEditor.Find(inComponent);
        return component != nullptr ? component->GetTextDrawable().GetText()
                                    : "<" + inComponent + ">";
    }

    BundleEditor mEditor{true};
    ::Talvesk::Test::ScriptedMenu mMenus;
};

TEST_F(BrowserColumnsBundle, AUserBankIsRenamedAndDeletedFromTheBankList)
{
    SaveIntoMine();
    ASSERT_TRUE(fs::is_regular_file(UserBank("Mine") / "My Strings"));

    // "Rename bank": the text-input popup asks, holding the old name; Ok renames the bank.
    ChooseFromBankMenu("Mine", Lib::Widgets::BankMenu::kRenameBank);
    auto* prompt = dynamic_cast<Lib::Dialogs::TextInputPopup*>(mEditor.Find("TextInputPopup"));
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(SoonEnough([&] { return prompt->isVisible(); })) << "no rename prompt";
    BundleEditor::OnMessageThread(
        [&]
        {
            EXPECT_EQ(Text("TextInputPopup Title"), "Please choose a new name for this bank :");
            juce::TextEditor& box = prompt->GetTextBox()->GetEditor();
            EXPECT_EQ(box.getText().toStdString(), "Mine");
            box.setText("", false);
            box.insertTextAtCaret("Ours/,");
            EXPECT_EQ(box.getText().toStdString(), "Ours") << "characters outside the bank names'";
            prompt->OnReturnKeyPressed(*prompt->GetTextBox());
        });
    EXPECT_TRUE(SoonEnough([&] { return !prompt->isVisible(); }));
    EXPECT_TRUE(SoonEnough([&] { return fs::is_regular_file(UserBank("Ours") / "My Strings"); }));
    EXPECT_FALSE(fs::exists(UserBank("Mine")));
    EXPECT_TRUE(SoonEnough([&] { return BankItem("Ours") != nullptr && BankItem("Mine") == nullptr; }));

    // "Delete bank": the message popup asks first; Ok deletes the bank and its presets.
    ChooseFromBankMenu("Ours", Lib::Widgets::BankMenu::kDeleteBank);
    auto* popup = dynamic_cast<Lib::Dialogs::MessagePopupBase*>(mEditor.Find("MessagePopup"));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(SoonEnough([&] { return popup->isVisible(); })) << "no delete confirmation";
    EXPECT_TRUE(fs::exists(UserBank("Ours"))) << "deleted before the confirmation";
    BundleEditor::OnMessageThread(
        [&]
        {
            EXPECT_EQ(Text("MessagePopup Message"),
                      "Are you sure you want to delete bank Ours ? This will delete any presets it "
                      "contains. This process cannot be undone.");
            for (const char* button : {"MessagePopup Buttons 1", "MessagePopup Buttons 2"})
                if (Text(button) == "Ok")
                    popup->OnButtonClicked(mEditor.Find(button));
        });
    EXPECT_TRUE(SoonEnough([&] { return !fs::exists(UserBank("Ours") / "My Strings"); }));
    EXPECT_TRUE(SoonEnough([&] { return BankItem("Ours") == nullptr; }));
}

// A characteristic typed into a set's " + " of the info panel holds no "," (the sets join their
// names with it) and at most 16 characters.
TEST_F(BrowserColumnsBundle, ACharacteristicSetsAddItemTakesNoComma)
{
    SaveIntoMine();
    auto& styles =
        dynamic_cast<Lib::SimpleFilledComponent&>(*mEditor.Find("Characteristics Set Styles"));
    std::string typed;
    ASSERT_TRUE(SoonEnough(
        [&]
        {
            typed = Lib::TypedIntoAddItem(styles, "Warm,Dark");
            return typed.front() != '<';
        }))
        << typed;
    EXPECT_EQ(typed, "WarmDark");
    EXPECT_EQ(Lib::TypedIntoAddItem(styles, std::string(17, 'x')), std::string(16, 'x'));
}
} // namespace
} // namespace Talvesk::Kelvane
