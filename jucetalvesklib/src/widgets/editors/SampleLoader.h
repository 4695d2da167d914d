#pragma once
// The button that loads a sample file into a sample parameter of the instrument: it takes file
// paths through slots (from a file browser or a dropped file), hands them to the samples
// manager, which stores the sample in the parameter, and reports the result through its name
// signals, an optional short-name parameter and its error state.
//
// The samples manager belongs to the plug-in; the loader sees it through ISampleLoaderHost.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class UIBuilder;
struct WidgetRequest;
} // namespace DeclarativeUI

// What the sample loader needs of an instrument's samples manager.
class ISampleLoaderHost
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        // A sample parameter resolved to a file (or failed to).
        virtual void OnSampleChanged(int32_t inSampleParamId, int32_t inCode, const std::string& inPath) = 0;
        virtual void OnSamplesManagerDeleted(ISampleLoaderHost& inManager) = 0;
    };

    static constexpr int32_t kSuccess = 0;
    static constexpr int32_t kEmptyPath = 9;
    static constexpr int32_t kPathTooLong = 10;

    virtual ~ISampleLoaderHost() = default;
    virtual std::string GetSamplesRootFolder() const = 0;
    // Stores the file in the sample parameter (an empty path empties it); a result code above.
    virtual int32_t SetSampleFromParam(const std::string& inPath, int32_t inSampleParamId) = 0;
    virtual void AddListener(IListener* inListener) = 0;
    virtual void RemoveListener(IListener* inListener) = 0;
};

class SampleLoader : public Button,
                     public DeclarativeUI::IViewControlledWithParamList,
                     public ISampleLoaderHost::IListener
{
public:
    static constexpr size_t kSampleObject = 0;
    static constexpr size_t kShortName = 1;

    // Throws CException without a samples manager and without a "sample-object" parameter.
    SampleLoader(const std::string& inName, ISampleLoaderHost* inManager,
                 DeclarativeUI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds,
                 const std::vector<std::string>& inTitles);
    ~SampleLoader() override;

    // The widget factory's creator for "sampleloader". Throws CException.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    // The samples manager a builder's loaders use, until the builder holds one itself; null
    // forgets it. Message thread only.
    static void SetSamplesManagerFor(const DeclarativeUI::UIBuilder* inBuilder, ISampleLoaderHost* inManager);
    static ISampleLoaderHost* FindSamplesManager(const DeclarativeUI::UIBuilder* inBuilder);

    // "show-message-popup", "max-duration" and "min-duration" of the element or its style.
    void ReadLoaderAttributes(const rapidxml::xml_node<char>& inNode, DeclarativeUI::SShared& ioShared);
    void LoadIntoSamplesManager(const std::string& inPath);
    void OnSampleLoadResult(int32_t inCode, const std::string& inPath);

    void OnSampleChanged(int32_t inSampleParamId, int32_t inCode, const std::string& inPath) override;
    void OnSamplesManagerDeleted(ISampleLoaderHost& inManager) override;
    // The loaded sample reaches the button through OnSampleChanged, not through a parameter value.
    void UpdateViewFromModel(int32_t) override {}

    ISampleLoaderHost* GetSamplesManager() const { return mSamplesManager; }
    const std::string& GetLastError() const { return mLastError; }
    bool ShowsMessagePopup() const { return mShowMessagePopup; }
    uint64_t GetMaxDurationMs() const { return mMaxDurationMs; }
    uint64_t GetMinDurationMs() const { return mMinDurationMs; }

private:
    void WriteShortName(const std::string& inPath);

    uint64_t mMaxDurationMs = std::numeric_limits<uint64_t>::max();
    uint64_t mMinDurationMs = 0;
    bool mShowMessagePopup = true;
    ISampleLoaderHost* mSamplesManager = nullptr;
    std::string mLastError;
    DeclarativeUI::Signal<void()> mSampleLoaded;
    DeclarativeUI::Signal<void(const std::string&)> mSampleNameLoaded;
    DeclarativeUI::Signal<void(const std::string&)> mSampleNameLoadedNoExt;
};
} // namespace Talvesk::JuceTalveskLib
