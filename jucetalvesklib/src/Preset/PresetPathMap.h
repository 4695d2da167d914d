#pragma once
// The validator's note collections: notes grouped by validation code, each with the preset's
// file path under the collection's root folder and a copy of the preset. The validator and the
// guideline rules file their notes here.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
struct PresetNote
{
    std::string mPath;
    std::string mDisplayPath;
    std::string mMessage;
    PresetData mPreset;
    int32_t mCode = 0;
};

class PresetPathMap
{
public:
    PresetPathMap() = default;
    explicit PresetPathMap(std::string inRootFolder) : mRootFolder(std::move(inRootFolder)) {}

    // Appends a note under inCode. The path is the preset's file path below root folder /
    // instrument full name; a preset whose bank or name cannot be a file-name component (or
    // an empty root) gets an empty path and the note says why.
    PresetNote& AddPreset(int32_t inCode, const std::string& inMessage, const PresetData& inPreset);

    void Clear() { mNotes.clear(); }
    bool IsEmpty() const { return mNotes.empty(); }
    const std::map<int32_t, std::vector<PresetNote>>& GetNotes() const { return mNotes; }
    const std::string& GetRootFolder() const { return mRootFolder; }
    void SetRootFolder(const std::string& inRootFolder) { mRootFolder = inRootFolder; }

private:
    std::map<int32_t, std::vector<PresetNote>> mNotes;
    std::string mRootFolder;
};
} // namespace Talvesk::JuceTalveskLib
