/*
 * Answers the preset menus by walking the preset folders on disk and filtering what it finds.
 * ReadPresetFolders does the walk and the sort; the four queries start from its result, directly
 * or through GetPresets, and narrow it with the small predicates below. Identities are remembered
 * in mRead by file path, so a repeated call walks the folders again but parses only files that are
 * new or have changed. That cache is written even by the const walk and has no lock, so calls must
 * stay on one thread.
 */
#include "wrapperlib/src/Presets/PresetFolderBrowser.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <system_error>
#include <tuple>

#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::WrapperLib
{
namespace
{
namespace fs = std::filesystem;
using JuceTalveskLib::PresetDataId;

constexpr int32_t kFolderBrowserAnyInstrument = JuceTalveskLib::PresetPopupMenu::kAnyInstrument;

// Each mode filter value excludes one thing: 0 drops what is not single, 1 drops what is not
// multi. 2 matches neither test and lets both through.
bool FolderBrowserKeeps(const PresetDataId& inId, int32_t inModeFilter, int32_t inInstrument)
{
    if (inModeFilter == 0 && inId.mMode != JuceTalveskLib::kModeSingle)
        return false;
    if (inModeFilter == 1 && inId.mMode != JuceTalveskLib::kModeMulti)
        return false;
    return inInstrument == kFolderBrowserAnyInstrument ||
           inId.mInstrumentId == static_cast<uint32_t>(inInstrument);
}

// An empty pack name matches every pack. Factory filter 0 keeps factory presets, 2 keeps both, and
// another value keeps user presets: with 1, the comparison with 0 is false, so only an id whose
// mIsFactory is false matches.
bool FolderBrowserInPack(const PresetDataId& inId, const std::string& inPack,
                         int32_t inFactoryFilter)
{
    if (!inPack.empty() && inId.mPack != inPack)
        return false;
    return inFactoryFilter == 2 || inId.mIsFactory == (inFactoryFilter == 0);
}

// The word is looked for under every kind of characteristic, so a filter word need not say which
// kind it belongs to.
bool FolderBrowserHasCharacteristic(const PresetDataId& inId, const std::string& inWord)
{
    for (const auto& [kind, words] : inId.mCharacteristics)
        if (std::find(words.begin(), words.end(), inWord) != words.end())
            return true;
    return false;
}

// Keeps the order of first appearance and drops empty texts, so a preset without a type adds no
// blank menu entry. The linear search suits short menu lists.
void FolderBrowserAddOnce(std::vector<std::string>& ioList, const std::string& inText)
{
    if (!inText.empty() && std::find(ioList.begin(), ioList.end(), inText) == ioList.end())
        ioList.push_back(inText);
}
} // namespace

PresetFolderBrowser::PresetFolderBrowser(std::string inDatabasePath,
                                         std::vector<std::string> inInstrumentNames,
                                         JuceTalveskLib::IPresetManager& inManager)
    : PresetBrowserController(std::move(inDatabasePath), std::move(inInstrumentNames), inManager),
      mPresetManager(inManager)
{
}

// Walks three levels below the root (instrument, Factory or User, pack) and takes the regular
// files in the packs. Files lying at a higher level are not picked up.
std::vector<PresetDataId> PresetFolderBrowser::ReadPresetFolders() const
{
    std::vector<PresetDataId> presets;
    std::set<std::string> listed;
    const std::string& root = mPresetManager.GetPresetsRootFolderPath();
    std::error_code error;
    // Without a usable root the cache is emptied too, so nothing from an earlier root is kept.
    if (root.empty() || !fs::is_directory(root, error))
    {
        mRead.clear();
        return presets;
    }
    for (const fs::directory_entry& instrument : fs::directory_iterator(root, error))
    {
        if (!instrument.is_directory(error))
            continue;
        for (const char* kind : {"Factory", "User"})
        {
            const fs::path kindFolder = instrument.path() / kind;
            if (!fs::is_directory(kindFolder, error))
                continue;
            // When a folder cannot be opened, the iterator built with an error code equals the end
            // iterator, so the loop body does not run for it.
            for (const fs::directory_entry& pack : fs::directory_iterator(kindFolder, error))
            {
                if (!pack.is_directory(error))
                    continue;
                for (const fs::directory_entry& file : fs::directory_iterator(pack.path(), error))
                {
                    if (!file.is_regular_file(error))
                        continue;
                    const std::string path = file.path().string();
                    const fs::file_time_type written = file.last_write_time(error);
                    const uintmax_t size = file.file_size(error);
                    // A path seen for the first time gets a default entry here; its mTried is
                    // false, which forces the first read whatever the time and size are.
                    ReadIdentity& known = mRead[path];
                    // An unreadable file is read (and logged) again only once it changed.
                    if (!known.mTried || known.mWritten != written || known.mSize != size)
                    {
                        known.mTried = true;
                        known.mWritten = written;
                        known.mSize = size;
                        // Reset before reading, so fields of the file's previous content cannot
                        // survive into the new identity.
                        known.mId = PresetDataId();
                        known.mReadable = JuceTalveskLib::PresetData::ReadPresetId(
                            path, known.mId,
                            JuceTalveskLib::kReadCheckAgainstFileSystem |
                                JuceTalveskLib::kReadMigrate);
                    }
                    // Recorded whether or not the identity could be read. If only readable files
                    // were listed, the pruning below would forget a bad file and it would be read
                    // and logged at every call.
                    listed.insert(path);
                    if (known.mReadable)
                        presets.push_back(known.mId);
                }
            }
        }
    }
    // Drops entries of files that have gone since the last walk. Erasing returns the following
    // iterator, so the loop must not advance again in that case.
    for (auto known = mRead.begin(); known != mRead.end();)
        known = listed.count(known->first) != 0 ? std::next(known) : mRead.erase(known);
    if (error)
        TLOG("preset", eLogWarning, "Preset folders below " << root << " not fully read: "
                                                            << error.message());
    // False sorts before true, so negating mIsFactory puts factory presets first: factory pack "B"
    // comes before user pack "A". Presets equal in all three keys keep the order in which the
    // folders gave them.
    std::stable_sort(presets.begin(), presets.end(),
                     [](const PresetDataId& inA, const PresetDataId& inB)
                     {
                         return std::make_tuple(!inA.mIsFactory, inA.mPack, inA.mName) <
                                std::make_tuple(!inB.mIsFactory, inB.mPack, inB.mName);
                     });
    return presets;
}

std::vector<std::string> PresetFolderBrowser::GetBankNames(int32_t inKind, int32_t inModeFilter,
                                                           int32_t inInstrument)
{
    std::vector<std::string> names;
    // Kind 0 asks for factory packs, any other value for user packs. Within one kind the presets
    // are already sorted by pack, so the names come out sorted without a further step.
    for (const PresetDataId& id : ReadPresetFolders())
        if (FolderBrowserKeeps(id, inModeFilter, inInstrument) && id.mIsFactory == (inKind == 0))
            FolderBrowserAddOnce(names, id.mPack);
    return names;
}

std::vector<std::string> PresetFolderBrowser::GetPresetTypeNames(int32_t inModeFilter,
                                                                 const std::string& inPack,
                                                                 int32_t inFactoryFilter,
                                                                 int32_t inInstrument)
{
    std::vector<std::string> names;
    for (const PresetDataId& id : ReadPresetFolders())
        if (FolderBrowserKeeps(id, inModeFilter, inInstrument) &&
            FolderBrowserInPack(id, inPack, inFactoryFilter))
            FolderBrowserAddOnce(names, id.mType);
    // The presets arrive in pack and name order, which says nothing about types, so this list
    // needs its own sort.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<PresetDataId> PresetFolderBrowser::GetPresets(int32_t inModeFilter,
                                                          int32_t inInstrument)
{
    std::vector<PresetDataId> presets = ReadPresetFolders();
    // Removal keeps the relative order, so the result stays sorted as ReadPresetFolders left it.
    presets.erase(std::remove_if(presets.begin(), presets.end(),
                                 [&](const PresetDataId& inId)
                                 { return !FolderBrowserKeeps(inId, inModeFilter, inInstrument); }),
                  presets.end());
    return presets;
}

std::vector<PresetDataId>
PresetFolderBrowser::GetFilteredPresets(const JuceTalveskLib::PresetMenuFilter& inFilter)
{
    std::vector<PresetDataId> presets = GetPresets(inFilter.mModeFilter, inFilter.mInstrument);
    // The criteria combine with "and", and an empty one does not restrict. A preset must carry
    // every requested characteristic; with none requested, all_of over the empty list is true and
    // the preset stays.
    presets.erase(
        std::remove_if(presets.begin(), presets.end(),
                       [&](const PresetDataId& inId)
                       {
                           if (!FolderBrowserInPack(inId, inFilter.mPack, inFilter.mFactoryFilter))
                               return true;
                           if (!inFilter.mType.empty() && inId.mType != inFilter.mType)
                               return true;
                           if (!inFilter.mSubtype.empty() && inId.mSubtype != inFilter.mSubtype)
                               return true;
                           return !std::all_of(inFilter.mCharacteristics.begin(),
                                               inFilter.mCharacteristics.end(),
                                               [&](const std::string& inWord) {
                                                   return FolderBrowserHasCharacteristic(inId,
                                                                                         inWord);
                                               });
                       }),
        presets.end());
    return presets;
}
} // namespace Talvesk::WrapperLib
