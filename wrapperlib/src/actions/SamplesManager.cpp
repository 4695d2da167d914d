/*
 * Keeps two parameters per sample in step: a record that names the file, relative to a samples
 * root where possible, and a processor parameter that holds the full path. A changed record is
 * resolved against the roots and its path sent to the processor; a changed processor path is
 * turned back into a record. Both directions start in ParamChangedNotification, and mBusy keeps
 * the manager from reacting to its own writes. mSampleParams and mProcessorParams are paired by
 * index throughout. The roots live in mIndexer, and changing them resolves nothing until
 * RefreshSamples is called.
 */
#include "wrapperlib/src/actions/SamplesManager.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/strings/PathUtils.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "wrapperlib/src/Params/ChangeSource.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"
#include "wrapperlib/src/actions/AudioSampleArchive.h"
#include "wrapperlib/src/actions/IActionController.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace fs = std::filesystem;

// Sample-stream marker of a record set from a path.
constexpr int32_t kSampleSet = 0;
// Counted without the ending zero byte: a path of 259 bytes is sent as a block of 260.
constexpr size_t kMaxProcessorPath = 259;
// Limit for paths found through GetSampleFilePath, which SetSample sends without an ending zero
// byte.
constexpr size_t kMaxResolvedPath = 255;

// Brings paths into one form before they are compared as text; without it, links or ".." could
// make the same file look like two.
std::string Canonical(const std::string& inPath)
{
    return PathToUtf8String(WeaklyCanonicalPath(Utf8StringToPath(inPath)));
}

// "/s" and "a/b.wav" give "/s/a/b.wav", but an absolute second part replaces the root altogether.
std::string JoinUtf8(const std::string& inRoot, const std::string& inRest)
{
    return PathToUtf8String(Utf8StringToPath(inRoot) / Utf8StringToPath(inRest));
}

// "Kick.WAV" gives ".wav". Only ASCII letters are lowered, so the bytes of a longer UTF-8
// character stay intact; the unsigned parameter keeps negative values away from tolower.
std::string LowerExtension(const std::string& inPath)
{
    std::string extension = PathToUtf8String(Utf8StringToPath(inPath).extension());
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c)
                   { return c < 128 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c); });
    return extension;
}

// A failed query counts as missing and does not throw. A folder counts as existing too.
bool Exists(const std::string& inPath)
{
    std::error_code error;
    return fs::exists(Utf8StringToPath(inPath), error);
}
} // namespace

// The constructor refuses an instrument whose id is not listed, so a new one that works with
// samples has to be added here first.
bool SamplesManager::UsesSamples(uint32_t inInstrumentId)
{
    static constexpr uint32_t kInstruments[] = {0,  15, 22, 26, 34, 35, 52, 53, 60, 66, 67,  69,
                                                71, 75, 77, 78, 82, 84, 86, 87, 89, 96, 101, 102};
    return std::find(std::begin(kInstruments), std::end(kInstruments), inInstrumentId) !=
           std::end(kInstruments);
}

// The caller owns the returned manager. A parameter name that the resolver does not know throws
// while the element is being read, before a manager exists.
SamplesManager* SamplesManager::Create(const rapidxml::xml_node<char>* inNode,
                                       ParamIdResolver inResolver, IActionController* inController,
                                       JuceTalveskLib::BasicShared* inShared,
                                       uint32_t inInstrumentId)
{
    if (inNode == nullptr)
        THROW_EXCEPTION("No samplesmanager node.");
    const std::string fullName = GetInstrumentFullName(static_cast<int32_t>(inInstrumentId), true);
    const std::function<uint32_t(const std::string&)> key = [&inResolver](const std::string& inName)
    {
        const uint32_t id = inResolver(inName);
        if (id == kUnknownParamId)
            THROW_EXCEPTION("[SAMPLES MANAGER] unknown parameter " << inName);
        return id;
    };
    auto parameters = SampleExportHelper::GetAllParametersAndExtensions<uint32_t>(*inNode, inShared,
                                                                                  key, fullName);
    // Held by a unique_ptr until the end, so that an exception from the setters below does not
    // leak the manager. Only the key lists are moved out here; the extensions and mInfo are still
    // needed afterwards.
    std::unique_ptr<SamplesManager> manager(
        new SamplesManager(std::move(parameters.mSampleKeys), std::move(parameters.mProcessorKeys),
                           parameters.mInfo.mSamplesRootFolder, inController, inInstrumentId));
    manager->SetExtensions(std::move(parameters.mExtensions));
    manager->SetExportSettings(parameters.mInfo);
    return manager.release();
}

// The checks come before the registrations, so a refused manager has not yet been entered as a
// listener for any parameter. Create still has to call SetExtensions, because GetSampleFilePath
// accepts no file below a root while mExtensions is empty.
SamplesManager::SamplesManager(std::vector<uint32_t> inSampleParams,
                               std::vector<uint32_t> inProcessorParams,
                               std::string inSamplesRootFolder, IActionController* inController,
                               uint32_t inInstrumentId)
    : mController(inController), mSampleParams(std::move(inSampleParams)),
      mProcessorParams(std::move(inProcessorParams)),
      mSamplesRootFolder(std::move(inSamplesRootFolder)), mInstrumentId(inInstrumentId)
{
    if (!UsesSamples(mInstrumentId))
        throw CException("[SamplesManager] You need to add the current instrumentId to "
                         "`JuceTalveskLib::UsesSamples`",
                         "Talvesk::WrapperLib::SamplesManager::SamplesManager", __LINE__);
    if (!mController)
        throw CException("[SamplesManager] Controller not initialized",
                         "Talvesk::WrapperLib::SamplesManager::SamplesManager", __LINE__);
    auto* presetManager = mController->GetPresetManager();
    if (!presetManager)
        throw CException("[SamplesManager] Preset Manager not initialized",
                         "Talvesk::WrapperLib::SamplesManager::SamplesManager", __LINE__);
    // Both lists are read in pairs.
    if (mSampleParams.size() != mProcessorParams.size())
        THROW_EXCEPTION("[SamplesManager] every sample needs a processor parameter");
    // Marks the writes made through SetParamData as coming from this manager.
    mChangeSource = mController->TakeChangeSource();
    auto& params = mController->GetParamManager();
    // Both kinds are watched, since a change can start at the record or at the processor path.
    for (const uint32_t id : mSampleParams)
        params.RegisterController(id, *this);
    for (const uint32_t id : mProcessorParams)
        params.RegisterController(id, *this);
    mIndexer = std::make_unique<FilePathIndexer>();
    // The slot of the main root is not kept; only the one of the extra root is remembered, in
    // mExtraRootSlot.
    int32_t slot = -1;
    mIndexer->AddPath(mSamplesRootFolder, slot);
    // Throws std::runtime_error without one.
    presetManager->GetPresetBrowserController();
}

SamplesManager::~SamplesManager()
{
    NotifyDeleted();
}

// Entries must be lower case and start with the dot, because they are compared with the result of
// LowerExtension: "wav" or ".WAV" would match no file.
void SamplesManager::SetExtensions(std::vector<std::string> inExtensions)
{
    mExtensions = inExtensions.empty() ? std::vector<std::string>{".wav"} : std::move(inExtensions);
}

// Takes only the export settings from inInfo. The root folder was set by the constructor, and
// GetExportInfo builds the parameter names anew from the ids.
void SamplesManager::SetExportSettings(const SampleExportInfo& inInfo)
{
    mExportSubfolders = inInfo.mExportSubfolders;
    mIgnoredExportExtensions = inInfo.mIgnoredExportExtensions;
    mIgnoredExportFolders = inInfo.mIgnoredExportFolders;
    mFullInAppExport = inInfo.mFullInAppExport;
}

// Without an indexer the result is false and outSlot keeps its value.
bool SamplesManager::AddSamplesRoot(const std::string& inFolder, int32_t& outSlot)
{
    return mIndexer && mIndexer->AddPath(inFolder, outSlot);
}

bool SamplesManager::SetSamplesRoot(int32_t inSlot, const std::string& inFolder)
{
    return mIndexer && mIndexer->SetPath(inSlot, inFolder);
}

// An unused slot is reported like one out of range, and outText is written only on success.
int32_t SamplesManager::GetRootPath(int32_t inSlot, std::string& outText) const
{
    if (!mIndexer || inSlot < 0 || inSlot >= mIndexer->GetMaximum() ||
        mIndexer->GetPath(inSlot).empty())
        return kIndexerPathNotFound;
    outText = mIndexer->GetPath(inSlot);
    return kIndexerSuccess;
}

// Finds the file a record stands for. The record's root index matters only when it is -1;
// otherwise the roots are tried in slot order and the first one with an existing file of an
// accepted extension wins, whatever slot was stored. On failure outPath holds the last path tried
// and the code tells why that root did not serve, so an earlier root's reason is overwritten.
int32_t SamplesManager::GetSampleFilePath(const AudioSample& inSample, std::string& outPath) const
{
    const std::string stored(inSample.GetPath());
    outPath = stored;
    if (stored.empty())
        return kIndexerEmptySample;
    // A record made from a file outside the roots holds its whole path and is taken as it is,
    // without a look at the extension. If the file is gone, the roots are still tried.
    if (inSample.mRootIndex == -1 && Exists(stored))
        return kIndexerSuccess;
    if (!mIndexer)
        return kIndexerNotFound;
    // Stays the answer when no root is set.
    int32_t code = kIndexerPathNotFound;
    int32_t seen = 0;
    // Empty slots are passed over without being counted. With slots 0 and 3 filled and a count of
    // 2, the loop goes on to slot 3 and then stops.
    for (int32_t slot = 0; slot < FilePathIndexer::kMaxSlots && seen < mIndexer->GetCount(); ++slot)
    {
        const std::string& root = mIndexer->GetPath(slot);
        if (root.empty())
            continue;
        ++seen;
        outPath = JoinUtf8(root, stored);
        std::error_code error;
        const fs::path rootPath = Utf8StringToPath(root);
        if (!fs::exists(rootPath, error))
        {
            code = kIndexerPathMissingOnDisk;
            continue;
        }
        if (fs::is_regular_file(rootPath, error))
        {
            code = kIndexerInvalidFolder;
            continue;
        }
        if (!Exists(outPath))
        {
            code = kIndexerFileMissingOnDisk;
            continue;
        }
        if (std::find(mExtensions.begin(), mExtensions.end(), LowerExtension(outPath)) !=
            mExtensions.end())
            return kIndexerSuccess;
        code = kIndexerInvalidFileName;
    }
    return code;
}

// Expects a path that already went through Canonical. The first root in slot order that contains
// it is taken, even if a later root lies deeper. The root is returned as it was set, not in the
// canonical form used for comparing. Outside the roots the whole path comes back with slot -1.
SamplesManager::RelativePath
SamplesManager::MakeRelativeToRoot(const std::string& inCanonicalPath) const
{
    const int32_t count = mIndexer ? mIndexer->GetCount() : 0;
    for (int32_t slot = 0; slot < count; ++slot)
    {
        std::string rootText;
        if (GetRootPath(slot, rootText) != kIndexerSuccess)
        {
            TLOG("internal", eLogError, "Unable to reconstruct path " << slot);
            continue;
        }
        const std::string root = Canonical(rootText);
        // A path shorter than the root compares as different, so the access at root.size() below
        // stays within the text.
        if (root.empty() || inCanonicalPath.compare(0, root.size(), root) != 0)
            continue;
        // "Factory2/x" must not count as lying below "Factory".
        const bool below = inCanonicalPath.size() == root.size() || root.back() == '/' ||
                           inCanonicalPath[root.size()] == '/';
        if (!below)
            continue;
        // For "/s/Factory/a/b.wav" and the root "/s/Factory" this leaves "/a/b.wav", then
        // "a/b.wav". The slash has to go, as JoinUtf8 would otherwise take the rest for an
        // absolute path and drop the root.
        std::string rest = inCanonicalPath.substr(root.size());
        if (!rest.empty() && rest.front() == '/')
            rest.erase(0, 1);
        return {true, rootText, rest, slot};
    }
    return {false, "", inCanonicalPath, -1};
}

// While mBusy is set, ParamChangedNotification returns at once, so a write reported back during
// the call is not handled as a new change. A null pointer with size 0 is how the callers clear a
// parameter.
void SamplesManager::SetParamData(uint32_t inParamId, const void* inBytes, size_t inSize)
{
    mBusy = true;
    ParamValue value;
    value.SetData(inBytes, inSize);
    mController->GetParamManager().SetParamValue(mChangeSource, inParamId, value);
    mBusy = false;
}

// The index also selects the partner in mProcessorParams; -1 means the id is not a sample
// parameter.
int32_t SamplesManager::IndexOfSample(uint32_t inParamId) const
{
    const auto it = std::find(mSampleParams.begin(), mSampleParams.end(), inParamId);
    return it == mSampleParams.end() ? -1 : static_cast<int32_t>(it - mSampleParams.begin());
}

// Stores a record for a chosen file and, if asked, passes the full path to the processor. An empty
// or too long path clears the processor parameter, but the record has been written by then and
// stays.
int32_t SamplesManager::SetSampleFromPath(const std::string& inPath, uint32_t inSampleParamId,
                                          bool inSendToProcessor)
{
    // With the root "/s" in slot 0, "/s/a.wav" is stored as "a.wav" with index 0. "/t/a.wav" is
    // stored whole with index -1, the form GetSampleFilePath first tries as it is.
    const RelativePath relative = MakeRelativeToRoot(Canonical(inPath));
    AudioSample sample(relative.mFound ? relative.mRest : inPath, kSampleSet);
    sample.mRootIndex = relative.mFound ? relative.mSlot : -1;
    const int32_t index = IndexOfSample(inSampleParamId);
    if (index >= 0)
    {
        const std::string bytes = SerializeAudioSample(sample);
        SetParamData(inSampleParamId, bytes.data(), bytes.size());
    }
    if (!inSendToProcessor)
        return kIndexerSuccess;
    if (index < 0)
        return kIndexerInternalError;
    const uint32_t processor = mProcessorParams[static_cast<size_t>(index)];
    if (inPath.empty())
    {
        SetParamData(processor, nullptr, 0);
        return kIndexerEmptySample;
    }
    if (inPath.size() > kMaxProcessorPath)
    {
        SetParamData(processor, nullptr, 0);
        return kIndexerPathTooLong;
    }
    // The extra byte is the ending zero, at which OnProcessorPathChanged stops reading.
    SetParamData(processor, inPath.c_str(), inPath.size() + 1);
    return kIndexerSuccess;
}

// Goes from a record to the processor path. If the file cannot be resolved or its path is too
// long, the processor parameter is cleared and the record is not stored, even with inStoreSample
// set. outPath then still holds the path that was tried, for the caller's message.
int32_t SamplesManager::SetSample(const AudioSample& inSample, uint32_t inSampleParamId,
                                  bool inStoreSample, std::string& outPath)
{
    outPath.clear();
    const int32_t index = IndexOfSample(inSampleParamId);
    if (index < 0)
        return kIndexerInternalError;
    const uint32_t processor = mProcessorParams[static_cast<size_t>(index)];
    const int32_t code = GetSampleFilePath(inSample, outPath);
    if (code != kIndexerSuccess)
    {
        SetParamData(processor, nullptr, 0);
        return code;
    }
    if (outPath.size() > kMaxResolvedPath)
    {
        SetParamData(processor, nullptr, 0);
        return kIndexerPathTooLong;
    }
    // Sent without an ending zero byte, so a reader must go by the block's size.
    SetParamData(processor, outPath.data(), outPath.size());
    if (inStoreSample)
    {
        const std::string bytes = SerializeAudioSample(inSample);
        SetParamData(inSampleParamId, bytes.data(), bytes.size());
    }
    return kIndexerSuccess;
}

// Writes to the given parameter without looking it up in either list and without touching a sample
// record. Up to 259 bytes fit, as in SetSampleFromPath.
int32_t SamplesManager::SetPathParameter(const std::string& inPath, uint32_t inParamId)
{
    if (inPath.size() >= 260)
    {
        SetParamData(inParamId, nullptr, 0);
        return kIndexerPathTooLong;
    }
    SetParamData(inParamId, inPath.c_str(), inPath.size() + 1);
    return kIndexerSuccess;
}

// An id that is not a sample parameter, one the parameter manager reports as out of range and a
// value that is not data all give an empty record, which SetSample answers with
// kIndexerEmptySample.
SamplesManager::AudioSample SamplesManager::GetAudioSample(uint32_t inSampleParamId) const
{
    if (IndexOfSample(inSampleParamId) < 0)
        return {};
    try
    {
        const ParamValue& value =
            mController->GetParamManager().GetParamInterface(inSampleParamId).GetValue();
        if (value.IsData())
            return DeserializeAudioSample(
                std::string(reinterpret_cast<const char*>(value.GetBytes()), value.GetSize()));
    }
    catch (const std::out_of_range&)
    {
    }
    return {};
}

void SamplesManager::ResolveSample(size_t inIndex)
{
    const uint32_t id = mSampleParams[inIndex];
    std::string path;
    // The record was just read from this parameter, so it is not stored again.
    const int32_t code = SetSample(GetAudioSample(id), id, false, path);
    // An empty record is a normal state and not logged as missing. The listeners are told of every
    // outcome, success included.
    if (code != kIndexerSuccess && code != kIndexerEmptySample && !path.empty())
        TLOG("preset", eLogError,
             "Missing sample: " << path << ": " << FilePathIndexerResultToString(code));
    for (IListener* listener : GetListeners())
        listener->OnSampleChanged(id, code, path);
}

// Takes over a path that was written to the processor parameter from elsewhere. The record is
// rewritten only when it does not already lead to the same file.
void SamplesManager::OnProcessorPathChanged(size_t inIndex)
{
    const uint32_t processor = mProcessorParams[inIndex];
    const uint32_t sample = mSampleParams[inIndex];
    std::string text;
    try
    {
        const ParamValue& value =
            mController->GetParamManager().GetParamInterface(processor).GetValue();
        if (value.IsData())
        {
            // The text ends at the first zero byte, or with the block when it has none.
            const char* bytes = reinterpret_cast<const char*>(value.GetBytes());
            text.assign(bytes, std::find(bytes, bytes + value.GetSize(), '\0'));
        }
    }
    catch (const std::out_of_range&)
    {
        return;
    }
    const bool relative = !IsAbsolutePath(text);
    // "a.wav" becomes a path below the main samples folder. An empty text also counts as relative
    // but must stay empty, since it means that no sample is set.
    if (relative && !text.empty())
        text = mSamplesRootFolder + "/" + text;
    std::string resolved;
    // Both sides are made canonical, so a different spelling of the same file does not replace the
    // record.
    if (GetSampleFilePath(GetAudioSample(sample), resolved) == kIndexerSuccess &&
        Canonical(text) == Canonical(resolved))
    {
        // The record is right, but the processor still holds the relative text and needs the full
        // path. mBusy is still set by ParamChangedNotification, so this write does not start
        // another round.
        if (relative)
        {
            ParamValue value;
            value.SetData(text.c_str(), text.size() + 1);
            mController->GetParamManager().SetParamValue(ChangeSource::kEngine, processor, value);
        }
        return;
    }
    // An absolute path is already in the processor parameter and needs no second write. A relative
    // one is replaced by its full form, and an empty one clears the parameter.
    SetSampleFromPath(text, sample, relative || text.empty());
}

void SamplesManager::ParamChangedNotification(uint32_t inParamId, const ParamValue& /*inValue*/,
                                              uint32_t /*inChangeSource*/)
{
    // Changes that arrive while the manager is writing are dropped, not queued.
    if (mBusy || !mController)
        return;
    mBusy = true;
    // A change of a record is resolved to a path, a change of a processor path is taken back into
    // its record, and ids from neither list are ignored.
    if (const int32_t index = IndexOfSample(inParamId); index >= 0)
    {
        ResolveSample(static_cast<size_t>(index));
    }
    else
    {
        const auto it = std::find(mProcessorParams.begin(), mProcessorParams.end(), inParamId);
        if (it != mProcessorParams.end())
            OnProcessorPathChanged(static_cast<size_t>(it - mProcessorParams.begin()));
    }
    mBusy = false;
}

// Needed after a root was added or changed, as the methods that do so leave the processor paths as
// they are. Listeners get one call per sample.
void SamplesManager::RefreshSamples()
{
    for (size_t i = 0; i < mSampleParams.size(); ++i)
        ResolveSample(i);
}

// The first folder gets a slot of its own and later calls replace the folder in that slot, so
// repeated calls do not use up more slots.
void SamplesManager::SetExtraSamplesRoot(const std::filesystem::path& inFolder)
{
    const std::string text = PathToUtf8String(inFolder);
    if (mExtraRootSlot == -1)
    {
        // A failed attempt resets the slot, so the next call tries to add the folder again and
        // does not write to a slot that was never filled.
        if (!AddSamplesRoot(text, mExtraRootSlot))
            mExtraRootSlot = -1;
    }
    else
    {
        SetSamplesRoot(mExtraRootSlot, text);
    }
}

// Names are listed in the order of the ids, which keeps them in line with each other and with the
// export subfolders.
SampleExportInfo SamplesManager::GetExportInfo() const
{
    SampleExportInfo info;
    auto& params = mController->GetParamManager();
    for (const uint32_t id : mSampleParams)
        info.mSampleParamNames.push_back(params.GetDescriptor(id).mName);
    for (const uint32_t id : mProcessorParams)
        info.mProcessorParamNames.push_back(params.GetDescriptor(id).mName);
    info.mIgnoredExportExtensions = mIgnoredExportExtensions;
    info.mIgnoredExportFolders = mIgnoredExportFolders;
    info.mExportSubfolders = mExportSubfolders;
    info.mSamplesRootFolder = mSamplesRootFolder;
    info.mFullInAppExport = mFullInAppExport;
    return info;
}
} // namespace Talvesk::WrapperLib
