#include "jucetalvesklib/src/widgets/SmartFilledBankList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/graphics/ImageDecoder.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;
namespace fs = std::filesystem;

namespace
{
constexpr const char* kGui = "gui";
constexpr const char* kPreset = "preset";
} // namespace

SmartFilledBankList::SmartFilledBankList(const std::string& inName)
    : UI::SmartComponent(inName), UI::ISmartComponentListener(inName + "_Listener")
{
}

SmartFilledBankList::~SmartFilledBankList() = default;

std::unique_ptr<UI::SmartComponent> SmartFilledBankList::Create(UI::WidgetRequest& ioRequest)
{
    return std::make_unique<SmartFilledBankList>(ioRequest.mTitle);
}

std::unique_ptr<UI::SmartComponent> SmartFilledBankImage::Create(UI::WidgetRequest& ioRequest)
{
    return std::make_unique<SmartFilledBankImage>(ioRequest.mTitle);
}

bool SmartFilledBankList::IsProtectedBank(const std::string& inBank)
{
    // The factory banks of the running product's kind, and the preset player's.
    return IsFactoryBank(inBank, static_cast<uint32_t>(GetProductInstrumentId()));
}

std::string SmartFilledBankList::BankImagePath(const std::string& inSharedFolder, const std::string& inBank)
{
    // A bank name is a file name here: "/" or ".." must not lead out of the pictures folder.
    if (!IsSingleFileNameComponent(inBank) || inSharedFolder.empty())
        return {};
    std::string folder = inSharedFolder;
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder + "/images/orv8_images/packs/" + inBank + ".png";
}

MenuModel SmartFilledBankList::BuildMenu(const std::string& inBank, IBankBrowser* inBrowser, bool inImageExists)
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

juce::Image SmartFilledBankList::CentredSquare(const juce::Image& inImage)
{
    if (!inImage.isValid() || inImage.getWidth() <= 0 || inImage.getHeight() <= 0)
        return {};
    const int side = std::min(inImage.getWidth(), inImage.getHeight());
    return inImage.getClippedImage({(inImage.getWidth() - side) / 2, (inImage.getHeight() - side) / 2, side, side})
        .createCopy();
}

bool SmartFilledBankList::IsAcceptedBankNameInput(const std::string& inText)
{
    if (inText.size() > kBankNameMaxLength)
        return false;
    const std::string allowed = kBankNameCharacters;
    return std::all_of(inText.begin(), inText.end(),
                       [&](char inChar) { return allowed.find(inChar) != std::string::npos; });
}

void SmartFilledBankList::AddBankItem(UI::SmartComponent& ioItem)
{
    ioItem.AddListener(this);
}

std::string SmartFilledBankList::ImagePathOf(const std::string& inBank) const
{
    return BankImagePath(mSharedFolder.empty() ? GetSharedFolderPath() : mSharedFolder, inBank);
}

void SmartFilledBankList::onSmartComponentClicked(UI::SmartComponent& inComponent, const juce::MouseEvent& inEvent)
{
    if (!inEvent.mods.isRightButtonDown())
        return;
    const std::string bank = inComponent.GetText();
    if (IsProtectedBank(bank))
        return;
    const std::string path = ImagePathOf(bank);
    std::error_code error;
    MenuModel menu = BuildMenu(bank, mBrowser, !path.empty() && fs::exists(path, error));
    menu.mTarget = &inComponent;
    const std::string itemName = inComponent.getName().toStdString();
    ModalUi::ShowMenu(menu, *this, [this, bank, itemName](int32_t inResult) { OnMenuResult(inResult, bank, itemName); });
}

void SmartFilledBankList::OnMenuResult(int32_t inResult, const std::string& inBank, const std::string& inItemName)
{
    switch (inResult)
    {
    case kDeleteBank:
    {
        TLOG(kGui, eLogInfo, "Right-Click - Delete " << inItemName);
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
        mMessagePopup->SetRowCallback(0, [this] { return DeleteConfirmedBank(); }, true);
        mMessagePopup->SetRowText(1, "Cancel");
        mMessagePopup->SetRowVisible(1, true);
        mMessagePopup->SetRowCallback(1, [] { return true; }, true);
        mMessagePopup->Show();
        return;
    }
    case kExportBank:
        TLOG(kGui, eLogInfo, "Right-Click - Export " << inItemName);
        if (mBrowser != nullptr)
            mBrowser->ExportBank(inBank);
        return;
    case kImportImage:
    {
        TLOG(kGui, eLogInfo, "Right-Click - Import Pack Image " << inItemName);
        FileChooserRequest request;
        request.mTitle = "Import png Image";
        request.mPatterns = "*.png";
        ModalUi::ShowFileChooser(request, *this,
                                 [this, inBank](const juce::Array<juce::File>& inFiles)
                                 {
                                     if (!inFiles.isEmpty())
                                         ImportImage(inBank, inFiles.getFirst());
                                 });
        return;
    }
    case kDeleteImage:
        SetBankImage(inBank, ImagePathOf(inBank), {});
        return;
    default:
        return;
    }
}

bool SmartFilledBankList::DeleteConfirmedBank()
{
    if (mBrowser == nullptr)
        return false;
    mBrowser->DeleteUserBank(mBankToDelete);
    return true;
}

bool SmartFilledBankList::RenameBank(const std::string& inOld, const std::string& inNew)
{
    if (mBrowser == nullptr)
        return false;
    std::string error;
    if (mBrowser->CheckBankRename(inNew, inOld, error))
    {
        mBrowser->RenameUserBank(inOld, inNew);
        return true;
    }
    if (mMessagePopup != nullptr)
    {
        // The information kind ("Operation canceled"), its one "Ok" only closing.
        mMessagePopup->SetType(-1);
        mMessagePopup->SetMessageText(error);
        mMessagePopup->SetMessageTextVisible(!error.empty());
        if (!error.empty())
            mMessagePopup->FitToMessage(error);
        mMessagePopup->Show();
    }
    return true;
}

void SmartFilledBankList::ImportImage(const std::string& inBank, const juce::File& inFile)
{
    const std::string path = ImagePathOf(inBank);
    try
    {
        const DecodedImage picked = ReadImageFile(inFile.getFullPathName().toStdString());
        if (!picked.mImage.isValid())
            TLOG(kPreset, eLogError,
                 "bank image " << inFile.getFullPathName().toStdString() << " cannot be used: " << picked.mError);
        const juce::Image square = CentredSquare(picked.mImage);
        if (square.isValid())
            SetBankImage(inBank, path, square);
    }
    catch (const std::exception& inError)
    {
        TLOG(kPreset, eLogError, "could not find bank image for : " << path << ". error : " << inError.what());
    }
}

bool SmartFilledBankList::SetBankImage(const std::string& inBank, const std::string& inPath, const juce::Image& inImage)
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
        fs::create_directories(fs::path(inPath).parent_path(), error);
        const juce::File temporary(inPath + ".tmp");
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
    TalveskImageManager::GetInstance()->ForgetImage(inPath);
    juce::ImageCache::releaseUnusedImages();
    if (inImage.isValid() && ok)
        ReloadBankImage(inPath);
    else if (mBrowser != nullptr)
        mBrowser->RefreshViews();
    return ok;
}

void SmartFilledBankList::ReloadBankImage(const std::string&)
{
    if (mBrowser != nullptr)
        mBrowser->RefreshViews();
}

void SmartFilledBankImage::ReloadBankImage(const std::string& inPath)
{
    TalveskImageManager::GetInstance()->GetImage(inPath);
    if (mBrowser != nullptr)
        mBrowser->RefreshViews();
    repaint();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
