#pragma once
// The preset browser's bank columns, filter columns with a right-click menu: delete, rename and
// export a user bank and give it a picture of its own. The menu is held once (BankMenu) for the
// text list of banks and the column of bank pictures. The pictures live below the maker's shared
// folder, one PNG per bank, named by the bank through the preset file-name rule. Message thread.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/PresetBrowser/SmartFilledComponent.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::JuceTalveskLib
{
class SmartFilledController;
namespace DeclarativeUI
{
struct WidgetRequest;
}
} // namespace Talvesk::JuceTalveskLib

namespace Talvesk::JuceTalveskLib::Dialogs
{
class TextInputPopup;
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

// The bank menu shared by both bank columns; the bank side is the preset browser controller
// that owns the column's filter controller.
class BankMenu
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

    explicit BankMenu(juce::Component& inOwner) : mOwner(inOwner) {}
    virtual ~BankMenu() = default;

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
    // The bank side of a filter controller: its owning browser controller; null without one.
    static IBankBrowser* BankBrowserOf(const SmartFilledController* inController);

    // The bank side; null while the column is not bound.
    virtual IBankBrowser* GetBankBrowser() const = 0;
    // The shared popups; a bank column takes the ones its filter column found.
    void SetMessagePopup(IMessagePopup* inPopup) { mMessagePopup = inPopup; }
    void SetTextInputPopup(Dialogs::TextInputPopup* inPopup) { mTextInputPopup = inPopup; }
    // Defaults to the maker's shared folder.
    void SetSharedFolder(std::string inFolder) { mSharedFolder = std::move(inFolder); }

    // The menu of the bank inItem shows (its text is the bank name).
    void OpenMenu(DeclarativeUI::SmartComponent& inItem);
    void OnMenuResult(int32_t inResult, const std::string& inBank, const std::string& inItemName);
    bool DeleteConfirmedBank();
    // Asks for inBank's new name in the shared text-input popup; its Ok renames.
    void ShowRenamePopup(const std::string& inBank);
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
    void RefreshBanks() const;

    juce::Component& mOwner;

private:
    std::string ImagePathOf(const std::string& inBank) const;

    IMessagePopup* mMessagePopup = nullptr;
    Dialogs::TextInputPopup* mTextInputPopup = nullptr;
    std::string mSharedFolder;
    std::string mBankToDelete;
};

// A filter column with the bank menu on a right click; any other click is the column's.
template <typename Column> class ISmartFilledBank : public Column, public BankMenu
{
public:
    template <typename... Args>
    explicit ISmartFilledBank(Args&&... inArgs)
        : Column(std::forward<Args>(inArgs)...), BankMenu(static_cast<juce::Component&>(*this))
    {
    }

    IBankBrowser* GetBankBrowser() const override { return BankBrowserOf(this->GetController()); }
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override
    {
        Column::InitAfterAllGUILoaded(ioShared);
        SetMessagePopup(Column::mMessagePopup);
        SetTextInputPopup(Column::mTextInputPopup);
    }
    // Follows an item that is not one of the column's own.
    void AddBankItem(DeclarativeUI::SmartComponent& ioItem) { ioItem.AddListener(this); }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override
    {
        if (inEvent.mods.isRightButtonDown())
            OpenMenu(inComponent);
        else
            Column::onSmartComponentClicked(inComponent, inEvent);
    }
};

class SmartFilledBankList : public ISmartFilledBank<SmartFilledComponent>
{
public:
    explicit SmartFilledBankList(const std::string& inName,
                                 const SimpleFilledComponentAttributes& inAttributes = {});
    ~SmartFilledBankList() override;
    // "smartfilledbanklist"; bound when the preset browser binds its columns.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
};

// The column of bank pictures: a new picture is cached at once and the column repainted.
class SmartFilledBankImage : public ISmartFilledBank<SmartFilledWithImage>
{
public:
    static constexpr const char* kNavigationHelp =
        ": preset bank. Navigate through banks with Tab, Press Enter to select one or Escape to stop "
        "browsing.";
    explicit SmartFilledBankImage(const std::string& inName,
                                  const SimpleFilledComponentAttributes& inAttributes = {},
                                  const ImageAttributes& inImage = {});
    ~SmartFilledBankImage() override;
    // "smartfilledbankimage".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

protected:
    void ReloadBankImage(const std::string& inPath) override;
};

// Registers "smartfilledbanklist" and "smartfilledbankimage" with the widget factory; false when
// one was refused (logged).
bool RegisterSmartFilledBankWidgets();
} // namespace Talvesk::JuceTalveskLib::Widgets
