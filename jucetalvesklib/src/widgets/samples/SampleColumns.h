#pragma once
// The bank lists and sample lists of the sample browsers, and the folder explorer that shows a
// folder as a tree in place of a sample list. They list from disk through the headless browser
// listings and report choices, cues, removals and key moves to the browser that owns them.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/SampleBrowser/SampleFolderTree.h"
#include "jucetalvesklib/src/widgets/samples/SampleBrowserLists.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
} // namespace DeclarativeUI

namespace Widgets
{
// "*.WAV;;*.aif" gives ".wav" and ".aif": the stars dropped, lower case, runs of ";" one separator.
std::vector<std::string> ExtensionsFromWildcard(const std::string& inWildcard);
// "a,b,,c" gives a, b and c: empty pieces skipped, nothing trimmed.
std::vector<std::string> SplitIgnoredBanks(const std::string& inText);

class NewSampleBankList : public NewSampleBrowserList
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void BankSelected(const std::string& inName, bool inIsFactory) = 0;
        virtual void RemoveBank(const std::string& inName) = 0;
        virtual void FocusSampleList() = 0;
    };

    NewSampleBankList(const std::string& inName, DeclarativeUI::UIBuilder& ioBuilder);
    // "newsamplebanklist". Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void SelectItem(const std::string& inName, bool inSecondary) override;
    int32_t LayoutItems() override;
    void FillItems(bool inIsFactory, bool inWithDefaultEntry) override;
    void RemoveItem(const std::string& inName) override;
    void OnItemChosen(NewSampleBrowserItem* inEntry, bool inCommit) override;
    std::string GetRemoveConfirmationText(const std::string& inName) override;
    void OnItemRemoved(NewSampleBrowserItem& inEntry) override;
    bool keyPressed(const juce::KeyPress& inKey) override;

    void SetOwner(Owner* inOwner) { mOwner = inOwner; }
    void SetDefaultUserBank(std::string inName) { mDefaultUserBank = std::move(inName); }
    void SetBankSubfolder(std::string inFolder) { mBankSubfolder = std::move(inFolder); }
    void SetIgnoredBanks(std::vector<std::string> inBanks) { mIgnoredBanks = std::move(inBanks); }
    void SetFactoryList(bool inFactory) { mIsFactoryList = inFactory; }
    bool IsFactoryList() const { return mIsFactoryList; }
    NewSampleBrowserItem* GetCurrentBankItem() const { return mCurrentBankItem; }
    const std::vector<std::string>& GetIgnoredBanks() const { return mIgnoredBanks; }

private:
    Owner* mOwner = nullptr;
    NewSampleBrowserItem* mCurrentBankItem = nullptr;
    std::string mDefaultUserBank;
    std::string mBankSubfolder;
    std::vector<std::string> mIgnoredBanks;
    bool mIsFactoryList = true;
};

class SampleBankList : public SampleBrowserList
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void BankSelected(const std::string& inName, bool inIsFactory) = 0;
        virtual void RemoveBank(const std::string& inName) = 0;
        virtual void FocusSampleList() = 0;
    };

    explicit SampleBankList(const std::string& inName);
    // "samplebanklist". Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    int32_t LayoutItems() override;
    void FillItems(bool inIsFactory, bool inWithDefaultEntry) override;
    void RemoveItem(const std::string& inName) override;
    void OnItemChosen(SampleBrowserItem* inEntry) override;
    std::string GetRemoveConfirmationText(const std::string& inName) override;
    bool keyPressed(const juce::KeyPress& inKey) override;

    void SetOwner(Owner* inOwner) { mOwner = inOwner; }
    void SetDefaultUserBank(std::string inName) { mDefaultUserBank = std::move(inName); }
    void SetBankSubfolder(std::string inFolder) { mBankSubfolder = std::move(inFolder); }
    void SetIgnoredBanks(std::vector<std::string> inBanks) { mIgnoredBanks = std::move(inBanks); }
    void SetShownBanks(bool inFactory, bool inUser)
    {
        mShowFactoryBanks = inFactory;
        mShowUserBanks = inUser;
    }

private:
    Owner* mOwner = nullptr;
    std::string mDefaultUserBank;
    std::string mBankSubfolder;
    std::vector<std::string> mIgnoredBanks;
    bool mShowFactoryBanks = true;
    bool mShowUserBanks = true;
};

class NewSampleList : public NewSampleBrowserList
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void FocusBankList() = 0;
        virtual void SampleSelected(const std::string& inPath, bool inIsDefault, int64_t inDepth) = 0;
        virtual void SampleCued(const std::string& inPath, int64_t inDepth) = 0;
        virtual void RemoveSample(const std::string& inPath) = 0;
        virtual void SampleDoubleClicked(const std::string& inPath) = 0;
    };

    NewSampleList(const std::string& inName, DeclarativeUI::UIBuilder& ioBuilder);
    // "newsamplelist". Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void SelectItem(const std::string& inName, bool inSecondary) override;
    int64_t GetSelectedIndex(bool inPrimary) const override;
    void SetSelectedIndex(int64_t inIndex, bool inPrimary) override;
    int32_t LayoutItems() override;
    void FillItems(bool inIsFactory, bool inWithDefaultEntry) override;
    void RemoveItem(const std::string& inName) override;
    void OnItemChosen(NewSampleBrowserItem* inEntry, bool inCommit) override;
    std::string GetRemoveConfirmationText(const std::string& inName) override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void OnDoubleClick(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;

    void SetOwner(Owner* inOwner) { mOwner = inOwner; }
    Owner* GetOwner() const { return mOwner; }
    void SetDefaultEntryName(std::string inName) { mDefaultEntryName = std::move(inName); }
    void SetExplorerMode(bool inOn) { mExplorerMode = inOn; }
    void SetExtensions(std::vector<std::string> inExtensions) { mExtensions = std::move(inExtensions); }
    const std::vector<std::string>& GetExtensions() const { return mExtensions; }
    void SetUseCueItem(bool inOn) { mUseCueItem = inOn; }
    bool UsesCueItem() const { return mUseCueItem; }
    const std::string& GetCueName() const { return mCueName; }
    int64_t GetCueIndex() const { return mCueIndex; }

protected:
    // The attributes of the sample list, also read by the folder explorer.
    void ReadSampleListAttributes(const Node& inNode, DeclarativeUI::UIBuilder& ioBuilder);
    bool IsDefaultEntry(const NewSampleBrowserItem& inEntry) const;

    Owner* mOwner = nullptr;
    std::string mDefaultEntryName;
    std::vector<std::string> mExtensions{".wav"};
    std::string mCueName;
    int64_t mCueIndex = -1;
    bool mUseCueItem = false;
    bool mHighlightLastLine = true;
    bool mExplorerMode = false;
    bool mCloseOnDoubleClick = false;
    bool mHasDefaultEntry = false;
};

class SampleList : public SampleBrowserList
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void FocusBankList() = 0;
        virtual void SampleSelected(const std::string& inPath, bool inIsDefault) = 0;
        virtual void RemoveSample(const std::string& inPath) = 0;
        virtual void SampleDoubleClicked(const std::string& inPath) = 0;
    };

    explicit SampleList(const std::string& inName);
    // "samplelist". Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    int32_t LayoutItems() override;
    void FillItems(bool inIsFactory, bool inWithDefaultEntry) override;
    void RemoveItem(const std::string& inName) override;
    void OnItemChosen(SampleBrowserItem* inEntry) override;
    std::string GetRemoveConfirmationText(const std::string& inName) override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void OnDoubleClick(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;

    void SetOwner(Owner* inOwner) { mOwner = inOwner; }
    void SetDefaultEntryName(std::string inName) { mDefaultEntryName = std::move(inName); }
    void SetItemHeight(double inHeight) { mItemHeight = inHeight; }
    const std::vector<std::string>& GetExtensions() const { return mExtensions; }

private:
    bool IsDefaultEntry(const SampleBrowserItem& inEntry) const;

    double mItemHeight = 30.0;
    Owner* mOwner = nullptr;
    std::string mDefaultEntryName;
    std::vector<std::string> mExtensions{".wav"};
    bool mHasDefaultEntry = false;
};

// A folder as a tree: sub-folders first, then the accepted files, folders opening in place; the
// chain of open folders comes back after a refill.
class SampleFolderExplorer : public NewSampleList
{
public:
    SampleFolderExplorer(const std::string& inName, DeclarativeUI::UIBuilder& ioBuilder);
    // "samplefolderexplorer". Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    int32_t LayoutItems() override;
    void FillItems(bool inIsFactory, bool inWithDefaultEntry) override;
    void OnItemChosen(NewSampleBrowserItem* inEntry, bool inCommit) override;
    bool keyPressed(const juce::KeyPress& inKey) override;

    int64_t GetCursorIndex() const { return mCursorIndex; }
    const std::vector<std::string>& GetOpenChain() const { return mTree.GetOpenChain(); }
    void SetFolderItemOffsetX(float inOffset) { mFolderItemOffsetX = inOffset; }

private:
    // The entries made again from the tree's rows.
    void RebuildEntries(bool inIsFactory);
    void MoveCursor(int64_t inIndex);

    float mFolderItemOffsetX = 20.0f;
    int64_t mCursorIndex = -1;
    JuceTalveskLib::SampleBrowser::SampleFolderTree mTree;
};

// A browser's text attribute, constants resolved; empty where neither the node nor its style has it.
std::string BrowserTextAttribute(const char* inName, const rapidxml::xml_node<char>& inNode,
                                 const rapidxml::xml_node<char>* inStyle,
                                 const DeclarativeUI::SShared& inShared);
// The named smart component anywhere below inRoot in the toolkit's tree (a zoomable component
// holds its content inside its viewport), or null.
DeclarativeUI::SmartComponent* FindBrowserDescendant(juce::Component& inRoot, const juce::String& inName);

// The close and two import buttons either sample browser finds under it by name, and the
// signals the import buttons raise.
struct SampleBrowserButtons
{
    DeclarativeUI::SmartComponent* mCloseButton = nullptr;
    DeclarativeUI::SmartComponent* mImportFolderButton = nullptr;
    DeclarativeUI::SmartComponent* mImportSampleButton = nullptr;
    DeclarativeUI::Signal<void()> mOpenFolderNavigator;
    DeclarativeUI::Signal<void()> mOpenFileNavigator;

    // The close button hides ioBrowser; the import buttons raise their signals.
    void OnButtonClicked(const DeclarativeUI::SmartComponent& inComponent,
                         DeclarativeUI::SmartComponent& ioBrowser);
    void ForgetButton(const DeclarativeUI::SmartComponent& inComponent);
    // The buttons found (a missing one skipped) get or lose inListener.
    void ListenToButtons(DeclarativeUI::ISmartComponentListener* inListener);
    void StopListeningToButtons(DeclarativeUI::ISmartComponentListener* inListener);
};

bool RegisterSampleColumnCreators();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
