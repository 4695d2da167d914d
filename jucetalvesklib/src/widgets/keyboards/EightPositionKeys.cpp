/*
 * Turns a folder of key pictures into a table by note and tracks which of eight pictures a key has
 * to show. The scan sorts folders and files, reads note, part, position and x from their names,
 * and throws when the result doesn't match the expected range of notes. EightPositionState is then
 * built from that table, so it knows exactly the scanned notes. Each SetPressed updates the key's
 * own flag and one flag of a higher neighbour, and Position combines a key's flags into an index
 * from 0 to 7.
 */
#include "jucetalvesklib/src/widgets/keyboards/EightPositionKeys.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "jucetalvesklib/src/widgets/keyboards/KeyboardSelector.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace fs = std::filesystem;

namespace
{
constexpr const char* kNameRule =
    "EightPositionsKeyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND ";

// The whole token has to be a number: "060" gives 60, while "12a", an empty token or a value
// beyond int32_t is refused.
bool Decimal(const std::string& inToken, int32_t& outValue)
{
    const auto result = std::from_chars(inToken.data(), inToken.data() + inToken.size(), outValue);
    return result.ec == std::errc() && result.ptr == inToken.data() + inToken.size();
}

// Directory iteration has no guaranteed order, so entries are sorted by name. A folder that can't
// be opened gives an empty list instead of an exception; the scan then fails on its key count.
std::vector<fs::directory_entry> Sorted(const fs::path& inFolder)
{
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(inFolder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const auto& inA, const auto& inB)
              { return inA.path().filename().string() < inB.path().filename().string(); });
    return entries;
}
} // namespace

std::vector<std::string> SplitKeyName(const std::string& inText)
{
    std::vector<std::string> tokens;
    size_t start = 0;
    while (true)
    {
        const size_t end = inText.find('_', start);
        tokens.push_back(
            inText.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return tokens;
        start = end + 1;
    }
}

std::map<int32_t, KeyPositionPictures> ScanEightPositionFolders(const fs::path& inFolder,
                                                                int32_t inFirstNote,
                                                                int32_t inKeyCount,
                                                                const std::string& inPathPrefix)
{
    const std::string prefix = inPathPrefix.empty() ? inFolder.string() : inPathPrefix;
    std::map<int32_t, KeyPositionPictures> keys;
    std::error_code error;
    for (const fs::directory_entry& entry : Sorted(inFolder))
    {
        if (!entry.is_directory(error))
            continue;
        const std::string name = entry.path().filename().string();
        const std::vector<std::string> folderTokens = SplitKeyName(name);
        if (folderTokens[0] != "key")
        {
            TLOG_AT("gui", eLogError,
                    "Folder found in EightPositionsKeyboard path is not a key : " << name);
            // Folders sorted before this one keep their keys, later ones are not read, and the
            // count check below decides whether the result is enough.
            break;
        }
        int32_t note = 0;
        if (folderTokens.size() < 2 || !Decimal(folderTokens[1], note))
            THROW_EXCEPTION(
                "EightPositionsKeyboard key folder without note : " << entry.path().string());
        if (note < inFirstNote || note >= inFirstNote + inKeyCount)
            continue;
        // Creates the entry even when the folder holds no picture, so an empty key folder still
        // counts as a key.
        KeyPositionPictures& key = keys[note];
        for (const fs::directory_entry& file : Sorted(entry.path()))
        {
            if (file.is_directory(error))
                continue;
            const std::vector<std::string> t = SplitKeyName(file.path().stem().string());
            int32_t position = 0;
            int32_t x = 0;
            bool lower = false;
            bool formed = false;
            // "lower_pos_3_x_120" gives position 3 and x 120 for the lower part; any other first
            // word means the upper part. Without a part, "pos_3_x_120" also goes to the upper one.
            if (t.size() >= 5 && t[1] == "pos" && t[3] == "x" && Decimal(t[2], position) &&
                Decimal(t[4], x))
            {
                lower = t[0] == "lower";
                formed = true;
            }
            else if (t.size() >= 4 && t[0] == "pos" && t[2] == "x" && Decimal(t[1], position) &&
                     Decimal(t[3], x))
                formed = true;
            // Eight pictures per part: any other position number is refused like a bad name.
            if (!formed || position < 1 || position > 8)
            {
                keys.clear();
                THROW_EXCEPTION(kNameRule << file.path().string());
            }
            // File numbers start at 1 and slots at 0. Both parts share one x per slot, so the file
            // read last decides it; "lower_" names sort before "pos_" names.
            const auto slot = static_cast<size_t>(position - 1);
            (lower ? key.mLower : key.mUpper)[slot] =
                prefix + "/" + name + "/" + file.path().filename().string();
            key.mX[slot] = x;
        }
    }
    // Notes are unique and within the range, so an equal count means no gap: with first note 60
    // and 3 keys, a missing 61 leaves 2 and throws.
    const auto found = static_cast<int32_t>(keys.size());
    if (found != inKeyCount)
        THROW_EXCEPTION("Nb keys in xml (" << inKeyCount << ") is different of nb resources files ("
                                           << found << ")");
    if (found > 0 && keys.begin()->first != inFirstNote)
        THROW_EXCEPTION("Midi Note found in xml (" << inFirstNote << ") is not in the file ("
                                                   << keys.begin()->first << ")");
    return keys;
}

float MeasureBlackKeyRatio(const juce::Image& inPicture)
{
    const int height = inPicture.getHeight();
    if (!inPicture.isValid() || height <= 0)
        return 1.0f;
    bool opaqueSeen = false;
    // With a height of 200, opaque rows down to 149 and an empty row 150, the result is 150 / 200
    // = 0.75. It is always above 0, so a caller can divide by it.
    for (int y = 10; y < height; ++y)
    {
        bool opaque = false;
        for (int x = 0; x < inPicture.getWidth() && !opaque; ++x)
            opaque = inPicture.getPixelAt(x, y).getFloatAlpha() > 0.2f;
        if (opaque)
            opaqueSeen = true;
        else if (opaqueSeen)
            return static_cast<float>(y) / static_cast<float>(height);
    }
    return 1.0f;
}

// A pressed key with the previous white key also pressed gives 1 + 4 = 5, which is the picture
// numbered 6 in the file names.
int32_t KeyPositionIndex(bool inPressed, bool inBlackBelowPressed, bool inWhiteBelowPressed)
{
    return (inPressed ? 1 : 0) + (inBlackBelowPressed ? 2 : 0) + (inWhiteBelowPressed ? 4 : 0);
}

EightPositionState::EightPositionState(const std::map<int32_t, KeyPositionPictures>& inKeys)
{
    for (const auto& entry : inKeys)
        mFlags[entry.first] = {};
}

void EightPositionState::SetPressed(int32_t inNote, bool inPressed)
{
    const auto own = mFlags.find(inNote);
    // A note outside the keyboard changes nothing, not even the flags of a neighbour that is on
    // it.
    if (own == mFlags.end())
        return;
    own->second.mPressed = inPressed;
    if (!IsWhiteNote(inNote))
    {
        if (auto above = mFlags.find(inNote + 1); above != mFlags.end())
            above->second.mBlackBelow = inPressed;
        return;
    }
    // Note 60 is followed by a black key, so 62 gets the flag; 64 is followed directly by white
    // 65. Black keys never receive a flag from below and stay at position 0 or 1.
    const int32_t nextWhite = IsWhiteNote(inNote + 1) ? inNote + 1 : inNote + 2;
    if (auto next = mFlags.find(nextWhite); next != mFlags.end())
        next->second.mWhiteBelow = inPressed;
}

int32_t EightPositionState::Position(int32_t inNote) const
{
    const auto found = mFlags.find(inNote);
    // An unknown note looks like a released key with nothing pressed below it.
    if (found == mFlags.end())
        return 0;
    return KeyPositionIndex(found->second.mPressed, found->second.mBlackBelow,
                            found->second.mWhiteBelow);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
