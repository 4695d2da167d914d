/*
 * Provides two bank list widgets, one of them with pictures, and the context menu behind them.
 * OpenMenu works out which actions a bank allows, and OnMenuResult carries out the chosen one
 * through the bank browser, the shared popups or a file chooser. Those answers arrive later
 * through callbacks, so the bank's name is copied into them or kept in a member. Picture changes
 * all end in SetBankImage, which updates the file on disk, drops the cached image and then
 * refreshes the views.
 */
#include "jucetalvesklib/src/widgets/SmartFilledBankList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/SmartFilledController.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/dialogs/TextInputPopup.h"
#include "jucetalvesklib/src/graphics/ImageDecoder.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/TextBox.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;
namespace fs = std::filesystem;

namespace
{
constexpr const char* kGui = "gui";
constexpr const char* kPreset = "preset";
// U+E9FE of the icon font, the rename glyph.
constexpr const char* kRenameIcon = "\xEE\xA7\xBE";
} // namespace

SmartFilledBankList::SmartFilledBankList(const std::string& inName,
                                         const SimpleFilledComponentAttributes& inAttributes)
    : ISmartFilledBank<SmartFilledComponent>(inName, inAttributes)
{
}

SmartFilledBankList::~SmartFilledBankList() = default;

SmartFilledBankImage::SmartFilledBankImage(const std::string& inName,
                                           const SimpleFilledComponentAttributes& inAttributes,
                                           const ImageAttributes& inImage)
    : ISmartFilledBank<SmartFilledWithImage>(inName, inAttributes, inImage)
{
    mNavigationHint = kNavigationHelp;
}

SmartFilledBankImage::~SmartFilledBankImage() = default;

std::unique_ptr<UI::SmartComponent> SmartFilledBankList::Create(UI::WidgetRequest& ioRequest)
{
    return std::make_unique<SmartFilledBankList>(
        ioRequest.mTitle, ReadAttributesFromXML(ioRequest.mNode, ioRequest.mBuilder.GetShared()));
}

std::unique_ptr<UI::SmartComponent> SmartFilledBankImage::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    return std::make_unique<SmartFilledBankImage>(ioRequest.mTitle,
                                                  ReadAttributesFromXML(ioRequest.mNode, shared),
                                                  ReadImageAttributes(ioRequest.mNode, shared));
}

// Gives null for a missing controller, so callers test one pointer for both cases.
IBankBrowser* BankMenu::BankBrowserOf(const SmartFilledController* inController)
{
    return inController != nullptr ? inController->GetOwner() : nullptr;
}

void BankMenu::RefreshBanks() const
{
    if (IBankBrowser* browser = GetBankBrowser())
        browser->RefreshViews();
}

bool BankMenu::IsProtectedBank(const std::string& inBank)
{
    // The factory banks of the running product's kind, and the preset player's.
    return IsFactoryBank(inBank, static_cast<uint32_t>(GetProductInstrumentId()));
}

// Builds the picture's path from the bank name, so "Bass" becomes "Bass.png" in the packs image
// folder. An empty result means that there is no usable path; OpenMenu and SetBankImage both test
// for it.
std::string BankMenu::BankImagePath(const std::string& inSharedFolder, const std::string& inBank)
{
    // A bank name is a file name here: "/" or ".." must not lead out of the pictures folder.
    if (!IsSingleFileNameComponent(inBank) || inSharedFolder.empty())
        return {};
    return GetPacksImageFolder(inSharedFolder) + "/" + inBank + ".png";
}

// The menu grows in steps. A protected bank gets no items, a bank that isn't among the browser's
// user banks gets only the delete item, and a user bank also gets rename, export and import.
// Deleting the image is offered only when there is one.
MenuModel BankMenu::BuildMenu(const std::string& inBank, IBankBrowser* inBrowser, bool inImageExists)
{
    MenuModel menu;
    if (IsProtectedBank(inBank))
        return menu;
    menu.AddItem(kDeleteBank, "Delete bank " + inBank);
    if (inBrowser == nullptr)
        return menu;
    const std::vector<std::string> users = inBrowser->GetUserBankNames();
    if (std::find(users.begin(), users.end(), inBank) == users.end())
        return menu;
    menu.AddItem(kRenameBank, "Rename bank " + inBank);
    menu.AddItem(kExportBank, "Export bank " + inBank);
    menu.AddItem(kImportImage, "Import image");
    if (inImageExists)
        menu.AddItem(kDeleteImage, "Delete image");
    return menu;
}

juce::Image BankMenu::CentredSquare(const juce::Image& inImage)
{
    if (!inImage.isValid() || inImage.getWidth() <= 0 || inImage.getHeight() <= 0)
        return {};
    // The shorter side sets the square and the surplus is split evenly: 300 x 200 gives a side of
    // 200 starting at x = 50, y = 0. A clipped JUCE image still shares the pixels of its source,
    // so the copy detaches it and lets the larger picture be freed.
    const int side = std::min(inImage.getWidth(), inImage.getHeight());
    return inImage.getClippedImage({(inImage.getWidth() - side) / 2, (inImage.getHeight() - side) / 2, side, side})
        .createCopy();
}

// Length and characters are checked byte by byte, so a multi-byte UTF-8 character passes only if
// each of its bytes is in the allowed set. An empty text passes.
bool BankMenu::IsAcceptedBankNameInput(const std::string& inText)
{
    if (inText.size() > kBankNameMaxLength)
        return false;
    const std::string allowed = kBankNameCharacters;
    return std::all_of(inText.begin(), inText.end(),
                       [&](char inChar) { return allowed.find(inChar) != std::string::npos; });
}

std::string BankMenu::ImagePathOf(const std::string& inBank) const
{
    // A folder set in mSharedFolder takes precedence over the global one.
    return BankImagePath(mSharedFolder.empty() ? GetSharedFolderPath() : mSharedFolder, inBank);
}

void BankMenu::OpenMenu(UI::SmartComponent& inComponent)
{
    const std::string bank = inComponent.GetText();
    // Tested here as well as in BuildMenu, so that a protected bank opens no menu at all instead
    // of an empty one.
    if (IsProtectedBank(bank))
        return;
    const std::string path = ImagePathOf(bank);
    // The overload with an error code reports a failed lookup without throwing; such a picture
    // counts as absent.
    std::error_code error;
    MenuModel menu = BuildMenu(bank, GetBankBrowser(), !path.empty() && fs::exists(path, error));
    menu.mTarget = &inComponent;
    const std::string itemName = inComponent.getName().toStdString();
    // Bank and item name are captured by value, so the result applies to the bank that was clicked
    // even if the row shows another one by then.
    ModalUi::ShowMenu(menu, mOwner, [this, bank, itemName](int32_t inResult) { OnMenuResult(inResult, bank, itemName); });
}

void BankMenu::OnMenuResult(int32_t inResult, const std::string& inBank, const std::string& inItemName)
{
    switch (inResult)
    {
    case kDeleteBank:
    {
        TLOG(kGui, eLogInfo, "Right-Click - Delete " << inItemName);
        // Kept in a member because the confirmation comes later: DeleteConfirmedBank reads it when
        // the user presses "Ok". Nothing is deleted before that.
        mBankToDelete = inBank;
        if (mMessagePopup == nullptr)
        {
            TLOG(kGui, eLogError, "no MessagePopup: bank " << inBank << " not deleted");
            return;
        }
        const std::string message = "Are you sure you want to delete bank " + inBank +
                                    " ? This will delete any presets it contains. This process cannot be undone.";
        mMessagePopup->SetType(IMessagePopup::kDelete);
        mMessagePopup->SetMessageText(message);
        mMessagePopup->SetMessageTextVisible(true);
        mMessagePopup->FitToMessage(message);
        mMessagePopup->SetRowText(0, "Ok");
        mMessagePopup->SetRowVisible(0, true);
        // Only this row deletes. Both rows are set up in full each time, so no text or callback
        // from an earlier use of the popup remains on them.
        mMessagePopup->SetRowCallback(0, [this] { return DeleteConfirmedBank(); }, true);
        mMessagePopup->SetRowText(1, "Cancel");
        mMessagePopup->SetRowVisible(1, true);
        mMessagePopup->SetRowCallback(1, [] { return true; }, true);
        mMessagePopup->Show();
        return;
    }
    case kRenameBank:
        ShowRenamePopup(inBank);
        return;
    case kExportBank:
        TLOG(kGui, eLogInfo, "Right-Click - Export " << inItemName);
        if (IBankBrowser* browser = GetBankBrowser())
            browser->ExportBank(inBank);
        return;
    case kImportImage:
    {
        TLOG(kGui, eLogInfo, "Right-Click - Import Pack Image " << inItemName);
        FileChooserRequest request;
        request.mTitle = "Import png Image";
        request.mPatterns = "*.png";
        // The callback runs after this method has returned, so it holds its own copy of the bank
        // name. An empty selection changes nothing, and only the first file is used.
        ModalUi::ShowFileChooser(request, mOwner,
                                 [this, inBank](const juce::Array<juce::File>& inFiles)
                                 {
                                     if (!inFiles.isEmpty())
                                         ImportImage(inBank, inFiles.getFirst());
                                 });
        return;
    }
    case kDeleteImage:
        // The empty image tells SetBankImage to remove the picture instead of writing one.
        SetBankImage(inBank, ImagePathOf(inBank), {});
        return;
    default:
        return;
    }
}

// Returns false when there is no browser and nothing was deleted, true once the delete request has
// been passed on.
bool BankMenu::DeleteConfirmedBank()
{
    IBankBrowser* browser = GetBankBrowser();
    if (browser == nullptr)
        return false;
    browser->DeleteUserBank(mBankToDelete);
    return true;
}

void BankMenu::ShowRenamePopup(const std::string& inBank)
{
    if (mTextInputPopup == nullptr)
    {
        TLOG(kGui, eLogError, "no TextInputPopup: bank " << inBank << " not renamed");
        return;
    }
    mTextInputPopup->SetTitleText("Please choose a new name for this bank :");
    if (mTextInputPopup->mTitleIcon != nullptr)
        mTextInputPopup->mTitleIcon->SetText(kRenameIcon);
    if (TextBox* box = mTextInputPopup->GetTextBox())
    {
        // The editor itself limits length and characters while the user types. The limits are set
        // before the present name is filled in.
        box->GetEditor().setInputRestrictions(static_cast<int>(kBankNameMaxLength),
                                              kBankNameCharacters);
        box->SetTextBoxText(inBank);
    }
    // The popup outlives no column in practice, but it is shared: a column gone meanwhile
    // renames nothing.
    juce::Component::SafePointer<juce::Component> owner(&mOwner);
    // The owner is tested first, so RenameBank isn't called through this once the column is gone;
    // the callback then returns true without renaming.
    mTextInputPopup->mAcceptCallback = [this, owner, inBank](const std::string& inName)
    { return owner == nullptr || RenameBank(inBank, inName); };
    // An empty callback replaces one that another user of the popup may have left behind.
    mTextInputPopup->SetCancelCallback({});
    mTextInputPopup->Show();
}

// False means only that there is no browser. A refused name also returns true, after the reason
// has been shown, so the result doesn't tell whether the bank was renamed.
bool BankMenu::RenameBank(const std::string& inOld, const std::string& inNew)
{
    IBankBrowser* browser = GetBankBrowser();
    if (browser == nullptr)
        return false;
    std::string error;
    // The check takes the new name first, while the rename below takes the old one first. Both are
    // strings, so swapping them would still compile.
    if (browser->CheckBankRename(inNew, inOld, error))
    {
        browser->RenameUserBank(inOld, inNew);
        return true;
    }
    if (mMessagePopup != nullptr)
    {
        // The information kind, its one "Ok" only closing.
        mMessagePopup->SetType(-1);
        mMessagePopup->SetTitleText("Operation canceled");
        mMessagePopup->SetMessageText(error);
        mMessagePopup->SetMessageTextVisible(!error.empty());
        if (!error.empty())
            mMessagePopup->FitToMessage(error);
        mMessagePopup->Show();
    }
    return true;
}

void BankMenu::ImportImage(const std::string& inBank, const juce::File& inFile)
{
    const std::string path = ImagePathOf(inBank);
    try
    {
        const DecodedImage picked = ReadImageFile(inFile.getFullPathName().toStdString());
        // An unusable picture is logged here and needs no return: CentredSquare turns it into an
        // invalid image, which the test below stops.
        if (!picked.mImage.isValid())
            TLOG(kPreset, eLogError,
                 "bank image " << inFile.getFullPathName().toStdString() << " cannot be used: " << picked.mError);
        const juce::Image square = CentredSquare(picked.mImage);
        // This test matters because SetBankImage treats an invalid image as a request to delete
        // the present picture.
        if (square.isValid())
            SetBankImage(inBank, path, square);
    }
    catch (const std::exception& inError)
    {
        TLOG(kPreset, eLogError, "could not find bank image for : " << path << ". error : " << inError.what());
    }
}

// A valid image is written to inPath, an invalid one removes the file there. Removing a picture
// that doesn't exist counts as success.
bool BankMenu::SetBankImage(const std::string& inBank, const std::string& inPath, const juce::Image& inImage)
{
    if (inPath.empty())
    {
        TLOG(kPreset, eLogError, "no picture path for bank " << inBank);
        return false;
    }
    std::error_code error;
    bool ok = true;
    if (inImage.isValid())
    {
        // A failure here isn't tested on its own; without the folder the stream can't open, and
        // that is reported as a failed write.
        fs::create_directories(fs::path(inPath).parent_path(), error);
        const juce::File temporary(inPath + ".tmp");
        // A JUCE FileOutputStream appends to an existing file, so remains of an earlier attempt
        // must go first or the new PNG would follow them.
        temporary.deleteFile();
        bool written = false;
        {
            juce::FileOutputStream stream(temporary, 16384);
            juce::PNGImageFormat png;
            written = stream.openedOk() && png.writeImageToStream(inImage, stream);
            stream.flush();
            written = written && !stream.getStatus().failed();
        }
        // A rename over the old picture: it stays whole until the new one is.
        ok = written;
        if (ok)
        {
            // On success this call also clears an error left by create_directories, so the test
            // below reflects the rename alone.
            fs::rename(temporary.getFullPathName().toStdString(), inPath, error);
            ok = !error;
        }
        if (!ok)
        {
            temporary.deleteFile();
            TLOG(kPreset, eLogError, "could not write the picture of bank " << inBank << " to " << inPath);
        }
    }
    else if (fs::exists(inPath, error) && !fs::remove(inPath, error))
    {
        ok = false;
        TLOG(kPreset, eLogError, "could not remove the picture of bank " << inBank << ": " << error.message());
    }
    // The caches are dropped even after a failure, so the next load reads what is really on disk.
    // ForgetImage comes first because releaseUnusedImages frees only images that nothing else
    // refers to.
    TalveskImageManager::GetInstance()->ForgetImage(inPath);
    juce::ImageCache::releaseUnusedImages();
    // Only a freshly written picture is loaded again. After a removal or a failed write the views
    // are just refreshed.
    if (inImage.isValid() && ok)
        ReloadBankImage(inPath);
    else
        RefreshBanks();
    return ok;
}

void BankMenu::ReloadBankImage(const std::string&)
{
    RefreshBanks();
}

void SmartFilledBankImage::ReloadBankImage(const std::string& inPath)
{
    // The result is dropped on purpose: the call has the manager fetch the new picture before the
    // views refresh and ask for it.
    TalveskImageManager::GetInstance()->GetImage(inPath);
    RefreshBanks();
    repaint();
}

bool RegisterSmartFilledBankWidgets()
{
    // Both widgets go into one batch, so a single result covers the two registrations.
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"smartfilledbanklist", {}, 0, &SmartFilledBankList::Create});
    batch.Widget({"smartfilledbankimage", {}, 0, &SmartFilledBankImage::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
