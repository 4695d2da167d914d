#pragma once
// The non-visual UI action that plays the guided tutorials ("tuto_action"). It reads the
// tutorial files when it is created and binds itself to the parameters they set; once the GUI
// is loaded it finds its views (overlay, list, text display, main panel, title, text viewport)
// and plays one tutorial at a time: each entered step first changes the instrument (preset,
// parameters, slot calls with arguments written as text) and then shows its screen.
//
// Everything runs on the message thread. Every entry from the user (list clicks, popup
// buttons, slots) is guarded: a failure is logged on "gui" and never leaves the handler.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
#include "jucetalvesklib/src/Tutorials/TutoData.h"
#include "jucetalvesklib/src/Tutorials/TutoFiles.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
class MultipleStepComponentAnimator;
}
namespace Talvesk::JuceTalveskLib::Widgets
{
class ZoomableComponent;
class IMessagePopup;
}

namespace Talvesk::JuceTalveskLib::Tutorials
{
class TutoFocusComponent;
class TutoListComponent;
class TutoTextDisplay;

class TutorialAction : public DeclarativeUI::ISmartComponentListener,
                       public DeclarativeUI::IViewControlled,
                       public DeclarativeUI::Slots,
                       public DeclarativeUI::Signals
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;

    static constexpr const char* kFirstStartPopup = "First Start MessagePopup";
    static constexpr const char* kMessagePopup = "MessagePopup";

    // Where the runner reads its files and what the product is.
    struct Setup
    {
        std::string mTutorialFolder;
        std::string mPresetsRoot;
        bool mLaunchFirstTime = false;
        // The product is an effect: the list reads "Explore The Effect".
        bool mIsEffect = false;
    };

    // "tuto_action": "param" (the host parameter) and "launch-first-time". Reads the tutorial
    // folder below the resources folder. Errors throw CException.
    static std::unique_ptr<TutorialAction> Create(const Node& inNode, const std::string& inName,
                                                  IPresetManager* inPresetManager,
                                                  DeclarativeUI::SShared& ioShared);
    // The same with the folders given (tests, the tutorial editor).
    static std::unique_ptr<TutorialAction> Create(const Node& inNode, const std::string& inName,
                                                  IPresetManager* inPresetManager,
                                                  DeclarativeUI::SShared& ioShared, const Setup& inSetup);

    TutorialAction(const std::string& inName, IPresetManager* inPresetManager,
                   DeclarativeUI::SShared& ioShared, const Setup& inSetup, TutoReadOutput&& ioRead,
                   const std::vector<int32_t>& inBoundIds);
    ~TutorialAction() override;

    // ISmartComponentListener, IViewControlled, Signals.
    void onAllGUILoaded() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    bool CreateSignal(const std::string& inName) override;
    bool CreateSlot(const std::string&) override { return false; }

    bool LoadTuto(int32_t inIndex);
    bool GoToStep(bool inForward);
    bool CloseTuto();
    bool ExecuteAction(const TutoStep* inStep);
    // A list entry was clicked; failures are logged, never thrown.
    void LaunchTutoByName(const std::string& inName);
    void ConfirmAndLoadTuto(int32_t inIndex);
    // -1 (logged) when no tutorial has that name.
    int32_t GetTutoIdFromName(const std::string& inName) const;
    static std::string GetTutoTitle(const TutoData& inTutorial) { return GetTutoTitle(inTutorial.mName); }
    static std::string GetTutoTitle(const std::string& inName);
    std::vector<std::pair<std::string, std::vector<std::string>>> GetTutosByCategory() const;
    std::vector<std::string> GetTutoNames() const;
    // Reads the folder again and refills the list; a running tutorial is closed first.
    void ReloadTutos();
    // Calls a step's slot with the arguments its text gives; false (logged) on any failure.
    bool SendPreSignal(const TutoSignal& inSignal);

    // The first-start prompt (end of onAllGUILoaded) and its Yes button.
    void ShowFirstStartPrompt();
    bool OnPromptYes(bool inWelcome, bool inUpdate);

    // Reads.
    const std::vector<TutoData>& GetTutorials() const { return mTutorials; }
    const Setup& GetSetup() const { return mSetup; }
    int32_t GetCurrentIndex() const { return mCurrentIndex; }
    const TutoStep* GetCurrentStep() const { return mCurrentStep; }
    size_t GetStepIndex() const { return mStepIndex; }
    const std::string& GetListTitle() const { return mListTitle; }
    const std::string& GetRoutingHelpName() const { return mRoutingHelpName; }
    const std::string& GetNewsTutoName() const { return mNewsTutoName; }
    bool HasCategories() const { return mHasCategories; }
    int32_t GetHostParamId() const { return mHostParamId; }
    TutoFocusComponent* GetFocus() const { return mFocus; }
    // The multi-step animators found when the GUI loaded; they jump while a tutorial runs.
    const std::vector<MultipleStepComponentAnimator*>& GetAnimators() const { return mAnimators; }

private:
    void FindViews();
    void CollectAnimators();
    void CollectPopupsOnce();
    void SetAnimatorsTutorialFlag(bool inRunning);
    // Runs inWork; an exception is logged with inWhat and gives false.
    bool Guarded(const char* inWhat, const std::function<bool()>& inWork);
    bool LoadPreset(const std::string& inPreset, const char* inWhere);
    void FillList();
    Widgets::IMessagePopup& RequirePopup(const std::string& inName, SmartComponent*& outComponent) const;
    void SwitchLibraryButtonOff();
    void ShowZonesAndTexts(size_t inIndex);
    void CloseThenLoad(int32_t inIndex);
    // Slots of the routing-help tutorial.
    void LoadTutoHelp();
    void CloseTutoHelp();

    template <typename Sig, typename... A>
    bool EmitPreSignal(const std::string& inTag, DeclarativeUI::Slots& ioTarget, const TutoSignal& inSignal,
                       std::unique_ptr<DeclarativeUI::Signal<Sig>>& ioMember, A... inArgs);

    DeclarativeUI::SShared& mShared;
    IPresetManager* mPresetManager = nullptr;
    Setup mSetup;
    std::vector<TutoData> mTutorials;
    std::string mNewsTutoName;
    bool mHasCategories = false;
    std::vector<int32_t> mBoundIds;
    int32_t mHostParamId = -1;
    std::string mListTitle;
    std::vector<TutoStep> mSteps;
    const TutoData* mCurrentTutorial = nullptr;
    const TutoStep* mCurrentStep = nullptr;
    size_t mStepIndex = 0;
    int32_t mCurrentIndex = -1;
    std::string mRoutingHelpName;

    TutoFocusComponent* mFocus = nullptr;
    // The overlay learns the tree's popups when a tutorial first runs, not while the tree is built.
    bool mPopupsCollected = false;
    SmartComponent* mMain = nullptr;
    TutoListComponent* mList = nullptr;
    TutoTextDisplay* mTextDisplay = nullptr;
    SmartComponent* mTitle = nullptr;
    Widgets::ZoomableComponent* mTextViewport = nullptr;
    std::vector<MultipleStepComponentAnimator*> mAnimators;

    DeclarativeUI::Signal<void(int)> mLaunched;
    DeclarativeUI::Signal<void()> mLaunchedVoid;
    DeclarativeUI::Signal<void()> mClosedVoid;
    DeclarativeUI::Signal<void()> mHelpLaunched;

    std::unique_ptr<DeclarativeUI::Signal<void()>> mPreVoid;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mPreInt;
    std::unique_ptr<DeclarativeUI::Signal<void(int, int)>> mPreIntInt;
    std::unique_ptr<DeclarativeUI::Signal<void(int, float)>> mPreIntFloat;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&)>> mPreString;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&, const std::string&)>> mPreStringString;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&, int)>> mPreStringInt;
    std::unique_ptr<DeclarativeUI::Signal<void(const std::string&, int, int)>> mPreStringIntInt;
    std::unique_ptr<DeclarativeUI::Signal<void(double)>> mPreDouble;
    std::unique_ptr<DeclarativeUI::Signal<void(double, double)>> mPreDoubleDouble;
    std::unique_ptr<DeclarativeUI::Signal<void(double, int)>> mPreDoubleInt;
};
} // namespace Talvesk::JuceTalveskLib::Tutorials
