#pragma once
// The older sample browser, kept for descriptions that declare its element: the same job as the
// newer browser with the older bank and sample lists, no cue and no user-folder mode, the user
// bank list and the two import buttons optional as a group, and optional additional parameters
// (one a slot) that switch a slot between the default factory sample and a chosen one. The
// parameters are taken by position; imports and removals go through the headless browser
// model. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/SampleBrowser/SampleBrowserModel.h"
#include "jucetalvesklib/src/widgets/samples/SampleColumns.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class SampleBrowser : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::ISmartComponentListener,
                      public DeclarativeUI::IViewControlled,
                      public SampleBankList::Owner,
                      public SampleList::Owner,
                      private SampleBrowserButtons
{
public:
    struct Settings
    {
        std::string mSamplesRoot;
        std::string mDefaultBank;
        std::string mDefaultSample;
        std::string mDefaultUserBank;
        std::string mBankSubfolder;
        bool mAdditionalParameters = false;
    };

    // inIds by position. Throws CException: a selector whose value count differs from the
    // sample count, a list lacking the last additional parameter, a sample path parameter
    // holding no data, an empty root.
    SampleBrowser(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                  const std::vector<int32_t>& inIds, const Settings& inSettings);
    ~SampleBrowser() override;
    // "samplebrowser". Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    bool keyPressed(const juce::KeyPress& inKey) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void Show() override;
    void Hide() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent, const juce::MouseEvent& inEvent) override;
    void OnDeleted(DeclarativeUI::SmartComponent& inComponent) override;
    void UpdateViewFromModel(int32_t inParamId) override;

    void BankSelected(const std::string& inName, bool inIsFactory) override;
    void RemoveBank(const std::string& inName) override;
    void FocusSampleList() override;
    void FocusBankList() override;
    void SampleSelected(const std::string& inPath, bool inIsDefault) override;
    void RemoveSample(const std::string& inPath) override;
    void SampleDoubleClicked(const std::string& inPath) override;

    void Refresh(bool inRescanBanks, bool inRescanSamples);
    void ShowBank(bool inFactory, const std::string& inBank);
    void ShowBankOf(const std::string& inRoot, const std::string& inBank);
    void SwitchBankList(bool inFactory);
    void StepSample(int32_t inStep);
    // "Bank/Sample": shows the bank and stores the sample (empty for the default sample); any
    // other number of pieces does nothing.
    void LoadInSampleRoot(const std::string& inText);
    // The shared popup: "Failed to load sample." or "Failed to load sample: " + inReason.
    void ShowLoadingFailed(const std::string& inReason);

    int32_t GetSampleCount() const { return mSampleCount; }
    int32_t GetCurrentSlot() const;
    int32_t GetSamplePathParamId(int32_t inSlot) const;
    int32_t GetAdditionalParamId() const;
    const std::string& GetCurrentBankRoot() const { return mCurrentBankRoot; }
    const std::string& GetCurrentBank() const { return mCurrentBank; }
    const std::string& GetCurrentSampleName() const { return mCurrentSampleName; }
    const std::string& GetShownBank() const { return mShownBank; }
    SampleList* GetSampleList() const { return mSampleList; }
    SampleBankList* GetShownBankList() const { return mShownBankList; }
    SampleBankList* GetFactoryBankList() const { return mFactoryBankList; }
    SampleBankList* GetUserBankList() const { return mUserBankList; }

private:
    std::string RootOf(bool inFactory) const;
    // The model, told first which bank this browser shows: imports go into it.
    JuceTalveskLib::SampleBrowser::SampleBrowserModel& ModelOnShownBank();
    float AdditionalValue() const;
    void Choose(SampleBrowserList& ioList, int64_t inIndex);

    std::vector<int32_t> mIds;
    int32_t mSampleCount = 1;
    Settings mSettings;
    std::unique_ptr<JuceTalveskLib::SampleBrowser::SampleBrowserModel> mModel;
    std::string mCurrentBankRoot;
    std::string mCurrentBank;
    std::string mCurrentSampleName;
    DeclarativeUI::Signal<void(const std::string&)> mFileNameChanged;
    DeclarativeUI::Signal<void(const std::string&, int)> mFileNameChangedOnIdx;
    DeclarativeUI::Signal<void(const std::string&)> mRemovedSample;
    DeclarativeUI::Signal<void(const std::string&)> mRemovedFolder;
    DeclarativeUI::Signal<void(int)> mSwitchedToFactoryBankList;
    DeclarativeUI::Signal<void(int)> mAdditionalDisplaySelected;
    std::string mShownBankRoot;
    std::string mShownBank;
    bool mFactoryListShown = true;
    SampleBankList* mShownBankList = nullptr;
    SampleList* mSampleList = nullptr;
    SampleBankList* mFactoryBankList = nullptr;
    SampleBankList* mUserBankList = nullptr;
    IMessagePopup* mMessagePopup = nullptr;
    bool mUpdatingFromModel = false;
    bool mSwitchingBankList = false;
    // The model removes a bank: its own switch of the shown bank is not this browser's.
    bool mRemovingBank = false;
};

// The "Loading failed" popup of the sample browsers, with its "Ok" button.
void ShowSampleLoadingFailed(IMessagePopup& ioPopup, const std::string& inReason);

bool RegisterSampleBrowserCreator();
} // namespace Talvesk::JuceTalveskLib::Widgets
