// The save form in the bundle's own editor: built from the product's description with every
// field bound, it saves the current sound as "My Pad" in a new bank under the data root's
// "Kelvane V/User/<bank>", where the browser then lists it.
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/BrowserCombobox.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetSavePopup.h"
#include "jucetalvesklib/src/widgets/TextBox.h"
#include "kelvane/tests/ui/BundleEditor.h"
#include "testsupport/widgets/WidgetHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Talvesk::Kelvane
{
namespace
{
namespace fs = std::filesystem;
using JuceTalveskLib::PresetSavePopup;

// The form is filled in and confirmed on the message thread; the outcome is then checked from
// outside it: the saver's flag, the file on disk, the manager's current preset and, last, the
// browser's own lookup.
TEST(PresetSaveFormTest, TheEditorsFormSavesTheSoundIntoANewUserBank)
{
    BundleEditor editor;
    ASSERT_NE(editor.mView, nullptr);
    JuceTalveskLib::IPresetManager* manager = editor.mController->GetPresetManager();
    ASSERT_NE(manager, nullptr);
    // The popup is handed this object's address, so it lives in the test body rather than in the
    // lambda; its result can then still be read after the form has closed.
    JuceTalveskLib::CurrentPresetSaver saver(*manager);
    BundleEditor::OnMessageThread(
        [&]
        {
            auto* popup = dynamic_cast<PresetSavePopup*>(editor.Find("PresetSavePopup"));
            ASSERT_NE(popup, nullptr);
            ASSERT_TRUE(popup->IsBound());
            EXPECT_FALSE(popup->isVisible());
            // Both selectors are checked for a text box here because the bank's one is
            // dereferenced below to type the name of a bank that does not exist yet.
            ASSERT_NE(popup->GetBankSelector()->mTextBox, nullptr);
            ASSERT_NE(popup->GetTypeSelector()->mTextBox, nullptr);

            popup->SetPresetToSave(manager->GetCurrentPreset().mId, &saver, 0);
            popup->Show();
            EXPECT_EQ(popup->GetTitle()->GetText(), "Save As");
            popup->GetNameBox()->SetTextBoxText("My Pad");
            popup->GetAuthorBox()->SetTextBoxText("Ana");
            popup->GetBankSelector()->mTextBox->SetTextBoxText("My Bank");
            // The picture has to be taken before OnOk, which hides the form.
            const juce::Image picture =
                popup->createComponentSnapshot(popup->getLocalBounds(), true, 1.0f);
            EXPECT_TRUE(::Talvesk::Test::WritePicture(picture, "PresetSaveFormInTheEditor.png"));
            popup->OnOk();
            EXPECT_FALSE(popup->isVisible());
        });
    EXPECT_TRUE(saver.LastSaveSucceeded());
    // The bank typed into the form becomes a folder and the preset's name becomes the file name,
    // with no extension added.
    const fs::path file =
        fs::path(manager->GetPresetsRootFolderPath()) / "Kelvane V" / "User" / "My Bank" / "My Pad";
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
    // A relative path needs ".." to reach a file outside its base, so finding none shows that the
    // save stayed under the rig's data root.
    EXPECT_EQ(fs::relative(file, editor.mRig.DataRoot()).string().find(".."), std::string::npos)
        << "below the data root: " << file;
    EXPECT_EQ(manager->GetCurrentPreset().mId.mName, "My Pad");
    BundleEditor::OnMessageThread(
        [&]
        {
            auto* controller = dynamic_cast<JuceTalveskLib::PresetBrowserController*>(
                &manager->GetPresetBrowserController());
            ASSERT_NE(controller, nullptr);
            EXPECT_TRUE(controller->PresetExistsInBank(manager->GetCurrentPreset().mId, true));
        });
}
} // namespace
} // namespace Talvesk::Kelvane
