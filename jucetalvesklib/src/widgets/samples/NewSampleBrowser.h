#pragma once
// The panel through which the user picks the sample of a sample slot: a factory and a user bank
// list, a sample list (or folder explorer), a close and two import buttons, all declared under
// it and found by name. A choice writes the path into the current slot's sample path parameter;
// the parameter's change (from the lists, a preset or the host) is shown back in the lists. The
// state, the listings, imports and removals are the headless browser model's; this component
// binds it to its parameters, lists, signals and slots. Message thread only.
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
class NewSampleBrowser : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::ISmartComponentListener,
                         public DeclarativeUI::IViewControlled,
                         public NewSampleBankList::Owner,
                         public NewSampleList::Owner,
                         private SampleBrowserButtons
{
public:
    struct Params
    {
        // Ascending ids; the current slot's value indexes them.
        std::vector<int32_t> mSamplePaths;
        int32_t mCurrentSample = -1;
        int32_t mCueSample = -1;
    };
    struct Settings
    {
        std::string mSamplesRoot;
        std::string mDefaultBank;
        std::string mDefaultSample;
        std::string mDefaultUserBank;
        std::string mBankSubfolder;
    };

    // Throws CException: no sample path parameter, a current-sample parameter whose value count
    // differs from the sample count, a sample path parameter holding no data, an empty root.
    NewSampleBrowser(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                     const std::vector<int32_t>& inBoundIds, Params inParams, const Settings& inSettings);
    ~NewSampleBrowser() override;
    // "newsamplebrowser". Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // The roles of a "param" list: ids by title ("sample-path..." sorted by id, "current-sample",
    // "cue-sample-path"; a later title of the same role wins).
    static Params ParamsFromTitles(const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles);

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
    void SampleSelected(const std::string& inPath, bool inIsDefault, int64_t inDepth) override;
    void SampleCued(const std::string& inPath, int64_t inDepth) override;
    void RemoveSample(const std::string& inPath) override;
    void SampleDoubleClicked(const std::string& inPath) override;

    void RefreshViews(bool inRescanBanks, bool inRescanSamples, bool inRefreshSamples, bool inMarkCue);
    void ShowLoadingError(const std::string& inReason);
    void SwitchBankList(bool inFactory);
    void LoadInSampleRoot(const std::string& inText);
    // The cue (inLoad false) or the loaded sample (true) moves by inStep.
    void StepSample(int32_t inStep, bool inLoad);

    JuceTalveskLib::SampleBrowser::SampleBrowserModel& GetModel() { return *mModel; }
    int32_t GetCurrentSlotPathParamId() const;
    const Params& GetParams() const { return mParams; }
    NewSampleList* GetSampleList() const { return mSampleList; }
    NewSampleBankList* GetShownBankList() const { return mShownBankList; }
    void SetMessagePopup(IMessagePopup* inPopup) { mMessagePopup = inPopup; }

private:
    void AfterSamplePathChanged();
    bool WritePath(int32_t inParamId, const std::string& inPath);

    Params mParams;
    Settings mSettings;
    std::unique_ptr<JuceTalveskLib::SampleBrowser::SampleBrowserModel> mModel;
    DeclarativeUI::Signal<void(const std::string&)> mFileNameChanged;
    DeclarativeUI::Signal<void(const std::string&)> mSamplePathChanged;
    DeclarativeUI::Signal<void(const std::string&)> mRemovedSample;
    DeclarativeUI::Signal<void(const std::string&)> mRemovedFolder;
    DeclarativeUI::Signal<void(int)> mSwitchedToFactoryBankList;
    DeclarativeUI::Signal<void()> mSampleDoubleClicked;
    bool mShownBankIsFactory = false;
    NewSampleBankList* mShownBankList = nullptr;
    NewSampleList* mSampleList = nullptr;
    NewSampleBankList* mFactoryBankList = nullptr;
    NewSampleBankList* mUserBankList = nullptr;
    IMessagePopup* mMessagePopup = nullptr;
    bool mSwitchingBankList = false;
    bool mUserBankListShown = false;
};

bool RegisterNewSampleBrowserCreator();
} // namespace Talvesk::JuceTalveskLib::Widgets
