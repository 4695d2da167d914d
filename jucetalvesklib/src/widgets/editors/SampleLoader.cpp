#include "jucetalvesklib/src/widgets/editors/SampleLoader.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/SampleViewVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace SV = SampleViewVocabulary;

std::map<const DeclarativeUI::UIBuilder*, ISampleLoaderHost*>& SamplesManagers()
{
    static std::map<const DeclarativeUI::UIBuilder*, ISampleLoaderHost*> sManagers;
    return sManagers;
}

std::vector<std::string> SampleLoaderRoleNames()
{
    return {SV::kSampleLoaderParamNames.begin(), SV::kSampleLoaderParamNames.end()};
}

// The name is checked before any base is built: without a manager nothing is bound.
const std::string& RequireManager(const std::string& inName, const ISampleLoaderHost* inManager)
{
    if (inManager == nullptr)
        throw CException("[SAMPLE LOADER] Unable to find samples manager",
                         "Talvesk::JuceTalveskLib::ISampleLoader::ISampleLoader", __LINE__);
    return inName;
}

// The file name of a path with "/" or "\" separators, trailing separators dropped.
std::string SampleFileName(std::string inPath)
{
    while (!inPath.empty() && (inPath.back() == '/' || inPath.back() == '\\'))
        inPath.pop_back();
    const size_t slash = inPath.find_last_of("/\\");
    return slash == std::string::npos ? inPath : inPath.substr(slash + 1);
}

std::string WithoutExtension(const std::string& inName)
{
    const size_t dot = inName.rfind('.');
    return dot == std::string::npos ? inName : inName.substr(0, dot);
}

// An unsigned decimal number of milliseconds; CException for anything else.
uint64_t Milliseconds(const std::string& inText, std::string_view inAttribute)
{
    const bool digits = !inText.empty() && inText.size() <= 19 &&
                        std::all_of(inText.begin(), inText.end(),
                                    [](unsigned char inChar) { return std::isdigit(inChar) != 0; });
    if (!digits)
        throw CException("[SAMPLE LOADER] " + std::string(inAttribute) +
                             " must be an unsigned number of milliseconds: " + inText,
                         "jucetalvesklib/src/widgets/editors/SampleLoader", __LINE__);
    return std::stoull(inText);
}
} // namespace

SampleLoader::SampleLoader(const std::string& inName, ISampleLoaderHost* inManager,
                           DeclarativeUI::IParameterControllerGenerator* inGenerator,
                           const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles)
    : Button(RequireManager(inName, inManager), false),
      IViewControlledWithParamList(inGenerator, this, 2, SampleLoaderRoleNames(), inIds, inTitles),
      mSamplesManager(inManager)
{
    RequireParam(kSampleObject);
    RegisterSignal(std::string(SV::kSampleLoadedSignalName), &mSampleLoaded);
    RegisterSignal(std::string(SV::kSampleNameLoadedSignalName), &mSampleNameLoaded);
    RegisterSignal(std::string(SV::kSampleNameLoadedNoExtSignalName), &mSampleNameLoadedNoExt);
    RegisterSlot<void(const std::string&)>(std::string(SV::kFileSelectedSlotName),
                                           [this](const std::string& inPath) { LoadIntoSamplesManager(inPath); });
    RegisterSlot<void()>(std::string(SV::kFileDeletedSlotName), [this] { LoadIntoSamplesManager({}); });
    mSamplesManager->AddListener(this);
}

SampleLoader::~SampleLoader()
{
    if (mSamplesManager != nullptr)
        mSamplesManager->RemoveListener(this);
}

std::unique_ptr<DeclarativeUI::SmartComponent> SampleLoader::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    std::vector<std::string> titles = params.mTitles;
    // The element's own parameter is the sample object, first in the list.
    if (ids.empty() || ids.front() != params.mId)
    {
        ids.insert(ids.begin(), params.mId);
        titles.insert(titles.begin(), std::string(SV::kSampleLoaderParamNames[kSampleObject]));
    }
    auto loader = std::make_unique<SampleLoader>(ioRequest.mTitle, FindSamplesManager(&ioRequest.mBuilder),
                                                 params.mGenerator, ids, titles);
    loader->SetToggleAttributes(GetToggleAttribute(ioRequest.mNode, shared));
    // As every button: the icon attributes only for an element that asks to be an icon.
    if (Widgets::EditorAttributes(&ioRequest.mNode, shared).Bool("is-icon", false))
        loader->SetIconAttributes(GetIconAttribute(ioRequest.mNode, shared));
    loader->ReadLoaderAttributes(ioRequest.mNode, shared);
    return loader;
}

void SampleLoader::SetSamplesManagerFor(const DeclarativeUI::UIBuilder* inBuilder, ISampleLoaderHost* inManager)
{
    if (inManager == nullptr)
        SamplesManagers().erase(inBuilder);
    else
        SamplesManagers()[inBuilder] = inManager;
}

ISampleLoaderHost* SampleLoader::FindSamplesManager(const DeclarativeUI::UIBuilder* inBuilder)
{
    const auto found = SamplesManagers().find(inBuilder);
    return found == SamplesManagers().end() ? nullptr : found->second;
}

void SampleLoader::ReadLoaderAttributes(const rapidxml::xml_node<char>& inNode, DeclarativeUI::SShared& ioShared)
{
    const Widgets::EditorAttributes attributes(&inNode, ioShared);
    mShowMessagePopup = attributes.Bool(SV::kShowMessagePopupAttributeName, true);
    if (attributes.Find(SV::kMaxDurationAttributeName) != nullptr)
        mMaxDurationMs = Milliseconds(attributes.Text(SV::kMaxDurationAttributeName), SV::kMaxDurationAttributeName);
    if (attributes.Find(SV::kMinDurationAttributeName) != nullptr)
        mMinDurationMs = Milliseconds(attributes.Text(SV::kMinDurationAttributeName), SV::kMinDurationAttributeName);
}

void SampleLoader::LoadIntoSamplesManager(const std::string& inPath)
{
    if (mSamplesManager == nullptr)
        return;
    const int32_t code = mSamplesManager->SetSampleFromParam(inPath, mIds.at(kSampleObject));
    std::string name = SampleFileName(inPath);
    std::replace(name.begin(), name.end(), '\\', '/');
    mSampleNameLoaded(name);
    mSampleNameLoadedNoExt(WithoutExtension(name));
    mSampleLoaded();
    if (code == ISampleLoaderHost::kSuccess)
        WriteShortName(inPath);
    OnSampleLoadResult(code, inPath);
}

void SampleLoader::OnSampleLoadResult(int32_t inCode, const std::string& inPath)
{
    if (inCode == ISampleLoaderHost::kSuccess || inCode == ISampleLoaderHost::kEmptyPath)
        mLastError.clear();
    else
    {
        mLastError = "Error";
        TLOG("internal", eLogError,
             "[SAMPLE LOADER] Error loading sample: code " << inCode << TLOG_VALUE(inPath));
    }
    repaint();
}

void SampleLoader::WriteShortName(const std::string& inPath)
{
    const int32_t id = mIds.at(kShortName);
    if (id == -1 || FindParamController(id) == nullptr)
        return;
    SetParamText(id, WithoutExtension(SampleFileName(inPath)), true);
}

void SampleLoader::OnSampleChanged(int32_t inSampleParamId, int32_t inCode, const std::string& inPath)
{
    if (inSampleParamId != mIds.at(kSampleObject))
        return;
    OnSampleLoadResult(inCode, inPath);
    WriteShortName(inPath);
}

void SampleLoader::OnSamplesManagerDeleted(ISampleLoaderHost& inManager)
{
    if (&inManager == mSamplesManager)
        mSamplesManager = nullptr;
}
} // namespace Talvesk::JuceTalveskLib
