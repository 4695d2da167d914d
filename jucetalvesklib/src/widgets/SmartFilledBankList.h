#pragma once
// The right-click menu of the preset browser's bank columns: delete, rename and export a user
// bank and give it a picture of its own. The behaviour is held once (BankColumn) for the text
// list of banks and the column of bank pictures. The pictures live below the maker's shared
// folder, one PNG per bank, named by the bank through the preset file-name rule. Message thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class IMessagePopup;

// The preset browser controller's bank side.
class IBankBrowser
{
public:
    virtual ~IBankBrowser() = default;
    virtual std::vector<std::string> GetUserBankNames() = 0;
    virtual bool DeleteUserBank(const std::string& inName) = 0;
    // False with outError when inNew may not replace inOld.
    virtual bool CheckBankRename(const std::string& inNew, const std::string& inOld, std::string& outError) = 0;
    virtual bool RenameUserBank(const std::string& inOld, const std::string& inNew) = 0;
    virtual void ExportBank(const std::string& inName) = 0;
    virtual void RefreshViews() = 0;
};

class SmartFilledBankList : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    enum MenuId : int32_t
    {
        kDeleteBank = 1,
        kRenameBank = 2,
        kExportBank = 3,
        kImportImage = 4,
        kDeleteImage = 5,
    };
    // What a new bank name may hold.
    static constexpr size_t kBankNameMaxLength = 24;
    static constexpr const char* kBankNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

    explicit SmartFilledBankList(const std::string& inName);
    ~SmartFilledBankList() override;
    // "smartfilledbanklist"; the browser is bound when the preset browser is built.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Banks that get no menu.
    static bool IsProtectedBank(const std::string& inBank);
    // inSharedFolder + "/images/orv8_images/packs/" + bank + ".png"; empty for a bank name
    // that is not one file-name component.
    static std::string BankImagePath(const std::string& inSharedFolder, const std::string& inBank);
    // The menu of a bank; empty for a protected one.
    static MenuModel BuildMenu(const std::string& inBank, IBankBrowser* inBrowser, bool inImageExists);
    // The centred square of side min(width, height); invalid for an empty image.
    static juce::Image CentredSquare(const juce::Image& inImage);
    // Whether a typed bank name stays inside the rename limits.
    static bool IsAcceptedBankNameInput(const std::string& inText);

    void SetBrowser(IBankBrowser* inBrowser) { mBrowser = inBrowser; }
    void SetMessagePopup(IMessagePopup* inPopup) { mMessagePopup = inPopup; }
    // Defaults to the maker's shared folder.
    void SetSharedFolder(std::string inFolder) { mSharedFolder = std::move(inFolder); }
    // Follows a bank item (its text is the bank name).
    void AddBankItem(DeclarativeUI::SmartComponent& ioItem);

    // A right click on a bank item opens its menu.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnMenuResult(int32_t inResult, const std::string& inBank, const std::string& inItemName);
    bool DeleteConfirmedBank();
    // True when the browser handled it (renamed, or refused with the popup).
    bool RenameBank(const std::string& inOld, const std::string& inNew);
    // The picture of inFile's centred square as inBank's picture; logged when it fails.
    void ImportImage(const std::string& inBank, const juce::File& inFile);
    // Writes inImage (or removes the picture for an invalid one) through a temporary file and a
    // rename, so that a failed write keeps the old picture. False, logged, on failure.
    bool SetBankImage(const std::string& inBank, const std::string& inPath, const juce::Image& inImage);
    const std::string& GetBankToDelete() const { return mBankToDelete; }

protected:
    virtual void ReloadBankImage(const std::string& inPath);
    IBankBrowser* mBrowser = nullptr;

private:
    std::string ImagePathOf(const std::string& inBank) const;

    IMessagePopup* mMessagePopup = nullptr;
    std::string mSharedFolder;
    std::string mBankToDelete;
};

// The column of bank pictures: a new picture is cached at once and the column repainted.
class SmartFilledBankImage : public SmartFilledBankList
{
public:
    static constexpr const char* kNavigationHelp =
        ": preset bank. Navigate through banks with Tab, Press Enter to select one or Escape to stop "
        "browsing.";
    using SmartFilledBankList::SmartFilledBankList;
    // "smartfilledbankimage".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

protected:
    void ReloadBankImage(const std::string& inPath) override;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
