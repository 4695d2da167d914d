/*
 * Builds a validation note around a copy of the preset, tries to work out its file path, and
 * appends it to the list for its code, which is created on first use.
 */
#include "jucetalvesklib/src/Preset/PresetPathMap.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "jucetalvesklib/src/Preset/PresetLog.h"

namespace Talvesk::JuceTalveskLib
{
PresetNote& PresetPathMap::AddPreset(int32_t inCode, const std::string& inMessage,
                                     const PresetData& inPreset)
{
    PresetNote note;
    note.mCode = inCode;
    note.mMessage = inMessage;
    note.mPreset = inPreset;
    const std::string folder =
        mRootFolder.empty()
            ? std::string()
            : mRootFolder + "/" +
                  GetInstrumentFullName(static_cast<int32_t>(inPreset.mId.mInstrumentId), true);
    try
    {
        note.mPath = inPreset.mId.GetFilePath(folder, inPreset.mId.mIsFactory);
        note.mDisplayPath = note.mPath;
    }
    catch (const std::exception& error)
    {
        // The note is kept; only its path is unknown.
        PRESET_LOG(eLogWarning, "No file path for a validation note: " << error.what());
        note.mMessage += " (no file path: " + std::string(error.what()) + ")";
    }
    // The returned reference points into this vector, so another note under the same code, or a
    // Clear(), can invalidate it.
    auto& notes = mNotes[inCode];
    notes.push_back(std::move(note));
    return notes.back();
}
} // namespace Talvesk::JuceTalveskLib
