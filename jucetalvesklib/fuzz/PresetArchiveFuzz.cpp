// Reads arbitrary bytes as every record of the preset archive. A read either throws a standard
// exception or gives a record whose content came from the input (no more text and elements
// than input bytes) and that writes and reads back to the same identity, keys and texts.
#include "jucetalvesklib/src/Preset/PresetArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

using namespace Talvesk::JuceTalveskLib;

namespace
{
// Counts elements as well as text, so a reader that builds many empty items from a forged count is
// noticed too: the characteristics "ab" and "" give 2 for the count plus 2 for the text, 4 in all.
size_t ContentSize(const PresetDataId& inId)
{
    size_t size = inId.mName.size() + inId.mPack.size() + inId.mSoundDesigner.size() +
                  inId.mComment.size() + inId.mInstrumentVersion.size() + inId.mExtraText.size() +
                  inId.mProductIds.size() + inId.mLegacyCharacteristics.size();
    for (const auto& word : inId.mLegacyCharacteristics)
        size += word.size();
    for (const auto& [key, value] : inId.mMetadata)
        size += key.size() + value.size();
    return size;
}

// Each part, child list, child and parameter adds at least one even when empty. Parameter values
// themselves are not measured, only their keys.
size_t ContentSize(const PresetData& inPreset)
{
    size_t size =
        ContentSize(inPreset.mId) + inPreset.mPartIds.size() + inPreset.mPartChildIds.size();
    for (const auto& id : inPreset.mPartIds)
        size += ContentSize(id);
    for (const auto& list : inPreset.mPartChildIds)
        for (const auto& id : list)
            size += ContentSize(id) + 1;
    for (const auto& [key, value] : inPreset.mParamValues)
        size += key.size() + 1;
    for (const auto& [key, value] : inPreset.mTextValues)
        size += key.size() + value.size();
    return size;
}

// The sizes must be compared first, since the loop tests only the first iterator for its end.
// Values are ignored; keys have to match in the same order.
bool SameKeys(const PresetData& inA, const PresetData& inB)
{
    if (inA.mParamValues.size() != inB.mParamValues.size())
        return false;
    for (auto a = inA.mParamValues.begin(), b = inB.mParamValues.begin();
         a != inA.mParamValues.end(); ++a, ++b)
        if (a->first != b->first)
            return false;
    return true;
}

// Only the first read may throw. Writing and reading back stand outside the try block, so an
// exception there escapes and ends the run as a failure.
void CheckPreset(std::string_view inBytes)
{
    PresetData read;
    try
    {
        ReadPresetArchive(inBytes, read);
    }
    catch (const std::exception&)
    {
        return;
    }
    if (ContentSize(read) > inBytes.size())
        std::abort();
    PresetData written = read;
    PresetData back;
    ReadPresetArchive(WritePresetArchive(written), back);
    // Compared with the copy as it stands after writing, not with the record first read. Parts are
    // compared by number only.
    if (!(back.mId == written.mId) || back.mTextValues != written.mTextValues ||
        back.mPartIds.size() != written.mPartIds.size() || !SameKeys(back, written))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckPreset(bytes);
    // Each reader has its own try block, so bytes refused by one still reach the next. An abort
    // inside is not an exception and is not swallowed by the handler.
    try
    {
        PresetDataParseHelper helper;
        ReadPresetArchiveId(bytes, helper);
        if (ContentSize(helper.mId) > size)
            std::abort();
    }
    catch (const std::exception&)
    {
    }
    try
    {
        std::vector<FileToImport> files;
        // Starts at zero so that the test below has a defined value even if the reader leaves it
        // alone.
        size_t consumed = 0;
        ReadFilesToImportArchive(bytes, files, &consumed);
        if (consumed > size)
            std::abort();
    }
    catch (const std::exception&)
    {
    }
    // No content is compared here; these reads only have to return or throw a standard exception.
    try
    {
        PresetDataFactoryModified favourite;
        ReadFactoryModifiedArchive(bytes, favourite);
        ReadArchiveClassVersion(bytes);
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
