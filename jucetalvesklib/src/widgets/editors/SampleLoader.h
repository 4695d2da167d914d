#pragma once
// The button that loads a sample file into a sample parameter of the instrument: it takes file
// paths through slots (from a file browser or a dropped file), optionally checks the file's
// duration, hands the path to the samples manager, which stores the sample in the parameter,
// and reports the result through its name signals, an optional short-name parameter, its error
// state and the shared message popup.
//
// ISampleLoader is the button, the samples-manager binding, the duration check and the result
// handling; SampleLoader adds the parameters by role name and the loading itself.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/Samples/SndfileWrapper.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"
#include "wrapperlib/src/actions/ISamplesManager.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
} // namespace DeclarativeUI
namespace Widgets
{
class IMessagePopup;
} // namespace Widgets

class ISampleLoader : public Button, public WrapperLib::ISamplesManager::IListener
{
public:
    using ISamplesManager = WrapperLib::ISamplesManager;

    // Throws CException without a samples manager. Files are checked through inSoundFiles.
    ISampleLoader(const std::string& inName, ISamplesManager* inManager,
                  SndfileBinding& inSoundFiles = SndfileBinding::Process());
    ~ISampleLoader() override;

    // Duration check, then LoadIntoSamplesManager; false when the file is refused or the manager
    // reports an error. A refused file is shown in the message popup, when there is one.
    virtual bool LoadSampleFile(const std::string& inUtf8Path);
    virtual void LoadIntoSamplesManager(const std::string& inUtf8Path) = 0;
    virtual void OnSampleLoadResult(int32_t inCode, const std::string& inPath);

    // Finds the shared "MessagePopup" when the loader shows one (throws CException when missing).
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void OnSamplesManagerDeleted(ISamplesManager& inManager) override;
    // Throws CException without a manager.
    void SamplesManagerReplaced(ISamplesManager& inManager) override;

    // "show-message-popup", "max-duration" and "min-duration" of the element or its style.
    void ReadLoaderAttributes(const rapidxml::xml_node<char>& inNode, DeclarativeUI::SShared& ioShared);

    ISamplesManager* GetSamplesManager() const { return mSamplesManager; }
    const std::string& GetLastError() const { return mLastError; }
    bool ShowsMessagePopup() const { return mShowMessagePopup; }
    uint64_t GetMaxDurationMs() const { return mMaxDurationMs; }
    uint64_t GetMinDurationMs() const { return mMinDurationMs; }

protected:
    SndfileWrapper mFile;
    uint64_t mMaxDurationMs = std::numeric_limits<uint64_t>::max();
    uint64_t mMinDurationMs = 0;
    Widgets::IMessagePopup* mMessagePopup = nullptr;
    bool mShowMessagePopup = true;
    ISamplesManager* mSamplesManager = nullptr;
    std::string mLastError;
    DeclarativeUI::Signal<void()> mSampleLoadedSignal;

private:
    void ShowRefusal(const std::string& inText);
};

class SampleLoader : public ISampleLoader, public DeclarativeUI::IViewControlledWithParamList
{
public:
    static constexpr size_t kSampleObject = 0;
    static constexpr size_t kShortName = 1;

    // Throws CException without a samples manager and without a "sample-object" parameter.
    SampleLoader(const std::string& inName, ISamplesManager* inManager,
                 DeclarativeUI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds,
                 const std::vector<std::string>& inTitles, SndfileBinding& inSoundFiles = SndfileBinding::Process());

    // The widget factory's creator for "sampleloader": the builder's samples manager. Throws
    // CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void LoadIntoSamplesManager(const std::string& inUtf8Path) override;
    void UpdateAfterChildrenLoading() override;
    void OnSampleChanged(uint32_t inSampleParamId, int32_t inCode, const std::string& inPath) override;
    // The loaded sample reaches the button through OnSampleChanged, not through a parameter value.
    void UpdateViewFromModel(int32_t) override {}

    // The clearing slots: every affected sample parameter whose file (or, with inFolders, its
    // folder) and inPath contain one another is emptied. An empty text matches nothing.
    void ClearIfMatch(const std::string& inPath, bool inAnyParameter, bool inFolders);

private:
    // Stores inPath in the sample parameter, announces the name and takes the result.
    void LoadStep(const std::string& inUtf8Path, uint32_t inParamId);
    void WriteShortName(const std::string& inPath);

    DeclarativeUI::Signal<void(const std::string&)> mSampleNameLoaded;
    DeclarativeUI::Signal<void(const std::string&)> mSampleNameLoadedNoExt;
};

// Registers "sampleloader" with the widget factory; false when it was refused (logged).
bool RegisterSampleLoaderWidget();
} // namespace Talvesk::JuceTalveskLib
