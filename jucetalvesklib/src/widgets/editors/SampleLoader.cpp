/*
 * Takes a path from a slot, has the samples manager store it in a sample parameter and turns the
 * result code into signals, a short name and an error state. The checked route measures the file
 * in LoadSampleFile first; the other routes go straight to LoadIntoSamplesManager, which ends in
 * LoadStep. The manager also calls back through OnSampleChanged, and both directions meet in
 * OnSampleLoadResult, which keeps mLastError. mSamplesManager is shared by these paths and becomes
 * null when the manager is deleted, so loading and clearing then do nothing. Attributes have to be
 * read before InitAfterAllGUILoaded, because they decide whether a popup is looked up.
 */
#include "jucetalvesklib/src/widgets/editors/SampleLoader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/SampleViewVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace SV = SampleViewVocabulary;

std::vector<std::string> SampleLoaderRoleNames()
{
    // The order matters: positions in this list are the indexes kSampleObject and kShortName used
    // with mIds.
    return {SV::kSampleLoaderParamNames.begin(), SV::kSampleLoaderParamNames.end()};
}

// The name is checked before any base is built: without a manager nothing is bound.
const std::string& RequireManager(const std::string& inName, const WrapperLib::ISamplesManager* inManager)
{
    if (inManager == nullptr)
        throw CException("[SAMPLE LOADER] Unable to find samples manager",
                         "Talvesk::JuceTalveskLib::ISampleLoader::ISampleLoader", __LINE__);
    return inName;
}

// The file name of a path with "/" or "\" separators, trailing separators dropped.
std::string SampleFileName(std::string inPath)
{
    // "C:\Kits\808\" first becomes "C:\Kits\808" and then yields "808"; without this loop the
    // result would be empty.
    while (!inPath.empty() && (inPath.back() == '/' || inPath.back() == '\\'))
        inPath.pop_back();
    const size_t slash = inPath.find_last_of("/\\");
    return slash == std::string::npos ? inPath : inPath.substr(slash + 1);
}

std::string WithoutExtension(const std::string& inName)
{
    // Cuts at the last dot, so "kick.01.wav" gives "kick.01". A name without a dot is returned
    // whole, and ".wav" gives an empty string.
    const size_t dot = inName.rfind('.');
    return dot == std::string::npos ? inName : inName.substr(0, dot);
}

// An unsigned decimal number of milliseconds; CException for anything else.
uint64_t Milliseconds(const std::string& inText, std::string_view inAttribute)
{
    // Nineteen digits at most give 9999999999999999999, which still fits in 64 bits, so
    // std::stoull below can't overflow. The digit test also rejects signs and spaces, which
    // std::stoull would accept.
    const bool digits = !inText.empty() && inText.size() <= 19 &&
                        std::all_of(inText.begin(), inText.end(),
                                    [](unsigned char inChar) { return std::isdigit(inChar) != 0; });
    if (!digits)
        throw CException("[SAMPLE LOADER] " + std::string(inAttribute) +
                             " must be an unsigned number of milliseconds: " + inText,
                         "jucetalvesklib/src/widgets/editors/SampleLoader", __LINE__);
    return std::stoull(inText);
}

// "0.5" for 500, "2" for 2000: six decimals, trailing zeros and point dropped.
std::string Seconds(uint64_t inMilliseconds)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.6f", static_cast<double>(inMilliseconds) * 0.001);
    std::string seconds = text;
    // The fixed decimals guarantee a point, which stops this loop before it reaches zeros of the
    // whole part: 10000 ms goes from "10.000000" to "10." and then "10".
    while (!seconds.empty() && seconds.back() == '0')
        seconds.pop_back();
    if (!seconds.empty() && seconds.back() == '.')
        seconds.pop_back();
    return seconds;
}

// A stored or given path as UTF-8 with "/" separators; inFolder: its parent folder.
std::string Comparable(const std::string& inPath, bool inFolder)
{
    // Both sides of a comparison pass through here, so "C:\Kits\kick.wav" and "C:/Kits/kick.wav"
    // become equal. With inFolder the result is "C:/Kits"; a bare file name has no folder and
    // gives an empty string, which ClearIfMatch skips. Letter case is kept.
    std::string text = inPath;
    std::replace(text.begin(), text.end(), '\\', '/');
    if (inFolder)
    {
        while (!text.empty() && text.back() == '/')
            text.pop_back();
        const size_t slash = text.rfind('/');
        text = slash == std::string::npos ? std::string() : text.substr(0, slash);
    }
    return text;
}
} // namespace

// RequireManager runs inside the first base initializer, so a null manager throws before Button is
// built, and the AddListener call at the end can rely on the pointer. The selected slot loads
// without a duration check, the checked slot goes through LoadSampleFile, and the deleted slot
// loads an empty path, which clears the parameter.
ISampleLoader::ISampleLoader(const std::string& inName, ISamplesManager* inManager, SndfileBinding& inSoundFiles)
    : Button(RequireManager(inName, inManager), false), mFile(inSoundFiles), mSamplesManager(inManager)
{
    RegisterSignal(std::string(SV::kSampleLoadedSignalName), &mSampleLoadedSignal);
    RegisterSlot<void(const std::string&)>(std::string(SV::kFileSelectedSlotName),
                                           [this](const std::string& inPath) { LoadIntoSamplesManager(inPath); });
    RegisterSlot<void(const std::string&)>(std::string(SV::kFileSelectedCheckedSlotName),
                                           [this](const std::string& inPath) { LoadSampleFile(inPath); });
    RegisterSlot<void()>(std::string(SV::kFileDeletedSlotName), [this] { LoadIntoSamplesManager({}); });
    mSamplesManager->AddListener(this);
}

// The pointer is null here if OnSamplesManagerDeleted ran first; otherwise the manager would keep
// a listener that no longer exists.
ISampleLoader::~ISampleLoader()
{
    if (mSamplesManager != nullptr)
        mSamplesManager->RemoveListener(this);
}

// mMessagePopup stays null until this runs, and ShowRefusal then writes to the log alone. A loader
// with the popup turned off doesn't require the shared component to exist.
void ISampleLoader::InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared)
{
    if (mShowMessagePopup)
        mMessagePopup = &ioShared.GetRequiredComponentAs<Widgets::IMessagePopup>("MessagePopup", getName().toStdString());
}

// Opens the file just to measure it; the samples manager gets the path, not the opened file. A
// refusal returns before the manager is called, so the sample already stored and mLastError stay
// as they were.
bool ISampleLoader::LoadSampleFile(const std::string& inUtf8Path)
{
    std::string libraryError;
    bool opened = false;
    try
    {
        opened = !inUtf8Path.empty() && mFile.Open(inUtf8Path);
        if (!opened)
            libraryError = mFile.GetLastErrorText();
    }
    catch (const std::exception& e)
    {
        // Without the sound-file library no file can be checked: refused, the host goes on.
        TLOG("audio_engine", eLogError, "[SAMPLE LOADER] " << e.what());
        libraryError = e.what();
    }
    const SF_INFO& info = mFile.GetInfo();
    // opened is tested first, so the info of a failed open doesn't count. The rate test also
    // protects the division below from zero.
    if (!opened || info.frames <= 0 || info.samplerate <= 0)
    {
        ShowRefusal("An error happened while opening the sample. " + libraryError);
        return false;
    }
    const auto frames = static_cast<uint64_t>(info.frames);
    const auto rate = static_cast<uint64_t>(info.samplerate);
    // frames * 1000 would wrap for counts above this limit. Such a file gets duration 0, and the
    // flag, not the duration, then sends it to the "longer" refusal.
    const bool overflows = frames > std::numeric_limits<uint64_t>::max() / 1000;
    // Whole milliseconds, rounded down: 66150 frames at 44100 Hz give 1500. Both limits are
    // inclusive, so a file of exactly the minimum or maximum length passes.
    const uint64_t duration = overflows ? 0 : frames * 1000 / rate;
    if (!overflows && mMinDurationMs <= duration && duration <= mMaxDurationMs)
    {
        LoadIntoSamplesManager(inUtf8Path);
        // While a manager is bound, SampleLoader's load calls OnSampleLoadResult before it
        // returns, so mLastError already describes this file.
        return mLastError.empty();
    }
    if (overflows || duration > mMaxDurationMs)
        ShowRefusal("Sample is longer than " + std::to_string(mMaxDurationMs / 1000) + " seconds ");
    else
        ShowRefusal("Sample is shorter than " + Seconds(mMinDurationMs) + " seconds ");
    return false;
}

// The log line is written in every case; the popup needs both the attribute and the component
// found after loading. Type and text are set before Show so that it opens with the new message.
void ISampleLoader::ShowRefusal(const std::string& inText)
{
    TLOG("internal", eLogNotice, "[SAMPLE LOADER] " << inText);
    if (!mShowMessagePopup || mMessagePopup == nullptr)
        return;
    mMessagePopup->SetType(Widgets::IMessagePopup::kError);
    mMessagePopup->SetMessageTextVisible(true);
    mMessagePopup->SetMessageText(inText);
    mMessagePopup->FitToMessage(inText);
    mMessagePopup->Show();
}

// An empty path counts as success because that is how a parameter is cleared. For other codes
// mLastError becomes a plain marker for "not empty", while the reason goes to the log.
void ISampleLoader::OnSampleLoadResult(int32_t inCode, const std::string& inPath)
{
    if (inCode == ISamplesManager::kSuccess || inCode == ISamplesManager::kEmptyPath)
        mLastError.clear();
    else
    {
        mLastError = "Error";
        TLOG("internal", eLogError,
             "[SAMPLE LOADER] Error loading sample: " << WrapperLib::SamplesManagerResultText(inCode)
                                                     << TLOG_VALUE(inPath));
    }
    repaint();
}

// The address check ignores the deletion of a manager this loader has already left. No
// RemoveListener is needed, as the manager itself is going away.
void ISampleLoader::OnSamplesManagerDeleted(ISamplesManager& inManager)
{
    if (&inManager == mSamplesManager)
        mSamplesManager = nullptr;
}

// Leaves the old manager before joining the new one, so callbacks don't arrive from two managers.
// After a deletion the pointer is null and there is nothing to leave.
void ISampleLoader::SamplesManagerReplaced(ISamplesManager& inManager)
{
    if (mSamplesManager != nullptr && mSamplesManager != &inManager)
        mSamplesManager->RemoveListener(this);
    mSamplesManager = &inManager;
    mSamplesManager->AddListener(this);
}

// A missing duration attribute keeps the default, 0 or the largest 64-bit value, which sets no
// limit on that side. A malformed one throws from Milliseconds.
void ISampleLoader::ReadLoaderAttributes(const rapidxml::xml_node<char>& inNode, DeclarativeUI::SShared& ioShared)
{
    const Widgets::EditorAttributes attributes(&inNode, ioShared);
    mShowMessagePopup = attributes.Bool(SV::kShowMessagePopupAttributeName, true);
    if (attributes.Find(SV::kMaxDurationAttributeName) != nullptr)
        mMaxDurationMs = Milliseconds(attributes.Text(SV::kMaxDurationAttributeName), SV::kMaxDurationAttributeName);
    if (attributes.Find(SV::kMinDurationAttributeName) != nullptr)
        mMinDurationMs = Milliseconds(attributes.Text(SV::kMinDurationAttributeName), SV::kMinDurationAttributeName);
}

SampleLoader::SampleLoader(const std::string& inName, ISamplesManager* inManager,
                           DeclarativeUI::IParameterControllerGenerator* inGenerator,
                           const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles,
                           SndfileBinding& inSoundFiles)
    : ISampleLoader(inName, inManager, inSoundFiles),
      IViewControlledWithParamList(inGenerator, this, 2, SampleLoaderRoleNames(), inIds, inTitles)
{
    // The loading methods read mIds.at(kSampleObject) without checking for an unset parameter, so
    // its absence has to stop construction here.
    RequireParam(kSampleObject);
    RegisterSignal(std::string(SV::kSampleNameLoadedSignalName), &mSampleNameLoaded);
    RegisterSignal(std::string(SV::kSampleNameLoadedNoExtSignalName), &mSampleNameLoadedNoExt);
    // The four clearing slots differ in two flags: the first widens the search from this loader's
    // parameter to every sample parameter, the second compares folders instead of files.
    RegisterSlot<void(const std::string&)>(std::string(SV::kClearIfMatchCurrentSlotName),
                                           [this](const std::string& inPath) { ClearIfMatch(inPath, false, false); });
    RegisterSlot<void(const std::string&)>(std::string(SV::kClearIfMatchCurrentFolderSlotName),
                                           [this](const std::string& inPath) { ClearIfMatch(inPath, false, true); });
    RegisterSlot<void(const std::string&)>(std::string(SV::kClearIfMatchAnySlotName),
                                           [this](const std::string& inPath) { ClearIfMatch(inPath, true, false); });
    RegisterSlot<void(const std::string&)>(std::string(SV::kClearIfMatchAnyFolderSlotName),
                                           [this](const std::string& inPath) { ClearIfMatch(inPath, true, true); });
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
        // Ids and titles are parallel lists, so both get an entry at the front. With own id 7 and
        // a list of {9}, the result is {7, 9}, and 7 carries the sample object's role name.
        ids.insert(ids.begin(), params.mId);
        titles.insert(titles.begin(), std::string(SV::kSampleLoaderParamNames[kSampleObject]));
    }
    auto loader = std::make_unique<SampleLoader>(ioRequest.mTitle, ioRequest.mBuilder.GetSamplesManager(),
                                                 params.mGenerator, ids, titles);
    loader->SetToggleAttributes(GetToggleAttribute(ioRequest.mNode, shared));
    // As every button: the icon attributes only for an element that asks to be an icon.
    if (Widgets::EditorAttributes(&ioRequest.mNode, shared).Bool("is-icon", false))
        loader->SetIconAttributes(GetIconAttribute(ioRequest.mNode, shared));
    loader->ReadLoaderAttributes(ioRequest.mNode, shared);
    return loader;
}

void SampleLoader::LoadIntoSamplesManager(const std::string& inUtf8Path)
{
    LoadStep(inUtf8Path, static_cast<uint32_t>(mIds.at(kSampleObject)));
}

// The name signals and the loaded signal fire whatever the result code is, and an empty path
// announces an empty name. The short name is written on success alone. inParamId can be another
// loader's parameter when ClearIfMatch covers them all.
void SampleLoader::LoadStep(const std::string& inUtf8Path, uint32_t inParamId)
{
    if (mSamplesManager == nullptr)
        return;
    const int32_t code = mSamplesManager->SetSampleFromParam(inUtf8Path, inParamId, true);
    std::string name = SampleFileName(inUtf8Path);
    std::replace(name.begin(), name.end(), '\\', '/');
    mSampleNameLoaded(name);
    mSampleNameLoadedNoExt(WithoutExtension(name));
    mSampleLoadedSignal();
    if (code == ISamplesManager::kSuccess)
        WriteShortName(inUtf8Path);
    OnSampleLoadResult(code, inUtf8Path);
}

// Restores a sample whose path is already stored in the parameter, for example from a saved state.
// The result updates the error state, but no signal fires and the short name isn't written.
void SampleLoader::UpdateAfterChildrenLoading()
{
    ISampleLoader::UpdateAfterChildrenLoading();
    if (mSamplesManager == nullptr)
        return;
    const ISamplesManager::AudioSample sample =
        mSamplesManager->GetAudioSample(static_cast<uint32_t>(mIds.at(kSampleObject)));
    if (sample.GetPath().empty())
        return;
    std::string path;
    const int32_t code = mSamplesManager->LoadSample(sample, path);
    OnSampleLoadResult(code, path);
}

// Clears a parameter when either text contains the other, so the given text may be a fragment or a
// longer path. With inFolders, "Kits/808" matches a stored "C:/Kits/808/kick.wav", because its
// folder "C:/Kits/808" contains it. The given path itself isn't reduced to its folder.
void SampleLoader::ClearIfMatch(const std::string& inPath, bool inAnyParameter, bool inFolders)
{
    if (mSamplesManager == nullptr)
        return;
    const std::string given = Comparable(inPath, false);
    // Searching for an empty string succeeds at position 0, so without this check an empty
    // argument would clear every parameter that holds a sample. The test on stored below has the
    // same reason.
    if (given.empty())
        return;
    const auto own = static_cast<uint32_t>(mIds.at(kSampleObject));
    const std::vector<uint32_t> ids = inAnyParameter ? mSamplesManager->GetSampleParamIds() : std::vector<uint32_t>{own};
    for (const uint32_t id : ids)
    {
        const std::string stored =
            Comparable(std::string(mSamplesManager->GetAudioSample(id).GetPath()), inFolders);
        if (stored.empty())
            continue;
        if (stored.find(given) != std::string::npos || given.find(stored) != std::string::npos)
            LoadStep({}, id);
    }
}

// The short-name role is optional and -1 marks it as unset. "C:/Kits/kick.wav" is written as
// "kick".
void SampleLoader::WriteShortName(const std::string& inPath)
{
    const int32_t id = mIds.at(kShortName);
    if (id == -1 || FindParamController(id) == nullptr)
        return;
    SetParamText(id, WithoutExtension(SampleFileName(inPath)), true);
}

// The manager reports changes of every sample parameter, so other ids are dropped first. Unlike
// LoadStep, this writes the short name for any code, and an empty path therefore empties it.
void SampleLoader::OnSampleChanged(uint32_t inSampleParamId, int32_t inCode, const std::string& inPath)
{
    if (static_cast<int32_t>(inSampleParamId) != mIds.at(kSampleObject))
        return;
    OnSampleLoadResult(inCode, inPath);
    WriteShortName(inPath);
}

bool RegisterSampleLoaderWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"sampleloader", {}, 0, &SampleLoader::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
