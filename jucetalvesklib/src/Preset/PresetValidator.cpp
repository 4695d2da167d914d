/*
 * Checks one preset record rule by rule and files a note under a numeric code for each broken
 * rule, going on after a failure so that one run reports them together. ValidatePreset takes
 * identity, type, characteristics, pack, comment, name and macros in turn, with the small text
 * helpers above it doing the comparisons. Spelling is a separate pass: CheckCommentSpelling cuts
 * the comment into words, SplitSpellWord strips each one, and the SpellChecker judges the pieces.
 * Both passes share nothing but the record and the caller's collections.
 */
#include "jucetalvesklib/src/Preset/PresetValidator.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/strings/StlUtils.h"
#include "jucetalvesklib/src/Preset/PresetMigration.h"
#include "jucetalvesklib/src/Preset/SpellChecker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace ValidatorVocabulary = PresetVocabulary;

// Compared as whole words and case sensitively. Words are cut at blanks only, so a closing bracket
// stays attached, which is why "it)" needs its own entry. Keep the array size equal to the number
// of entries: a larger size would leave empty views at the end.
constexpr std::array<std::string_view, 31> kExemptWords = {
    "and", "to",  "in", "of", "is",  "as",   "at", "a",    "an", "it", "or",
    "on",  "the", "&",  "n",  "for", "into", "w",  "with", "m7", "m9", "bpm",
    "la",  "du",  "le", "un", "les", "des",  "ne", "de",   "it)"};

// Used for trimming only; names and packs are cut into words at the plain blank alone.
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

bool IsExempt(std::string_view inWord)
{
    return std::find(kExemptWords.begin(), kExemptWords.end(), inWord) != kExemptWords.end();
}

// Digits and quotes have no case, so "80s" or a quoted word satisfies the capital rule whatever
// follows.
bool IsNeutralFirst(char inChar)
{
    return (inChar >= '0' && inChar <= '9') || inChar == '\'' || inChar == '"';
}
// Plain range tests instead of the C library's character functions keep the result independent of
// the locale. A byte of a multi-byte UTF-8 letter is neither lower nor upper here.
bool IsLowerAscii(char inChar)
{
    return inChar >= 'a' && inChar <= 'z';
}
bool IsUpperAscii(char inChar)
{
    return inChar >= 'A' && inChar <= 'Z';
}
bool IsDigit(char inChar)
{
    return inChar >= '0' && inChar <= '9';
}

// This overload looks for a whole list element; the one below looks for a part of a text. The type
// of the first argument picks between them, and both are case sensitive.
bool ValidatorContains(const std::vector<std::string>& inList, const std::string& inWord)
{
    return std::find(inList.begin(), inList.end(), inWord) != inList.end();
}

bool ValidatorContains(const std::string& inText, std::string_view inPart)
{
    return inText.find(inPart) != std::string::npos;
}

// Words of a text cut at blanks, empty pieces skipped.
std::vector<std::string> BlankSeparatedWords(const std::string& inText)
{
    std::vector<std::string> words;
    size_t start = 0;
    // For "Deep  Bass" the second blank gives end == start == 5, so no empty word is pushed. After
    // the last word start becomes size + 1, which ends the loop; an empty text returns no words.
    while (start <= inText.size())
    {
        const size_t blank = inText.find(' ', start);
        const size_t end = blank == std::string::npos ? inText.size() : blank;
        if (end > start)
            words.push_back(inText.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// Only the first byte decides: a word fails when it starts with a-z and no exemption applies, so
// "bigBass" fails and "BIG" passes. Preset names are checked with inAllowNameShapes on, packs with
// it off.
bool BreaksCapitalRule(const std::string& inWord, bool inAllowNameShapes)
{
    // The empty test has to come first, because front() is undefined on an empty string.
    if (inWord.empty() || IsExempt(inWord) || IsNeutralFirst(inWord.front()))
        return false;
    if (inAllowNameShapes && inWord.size() >= 2)
    {
        const char second = inWord[1];
        // rfind with position 0 tests for a prefix without searching further. In a name "wTable",
        // "d'Or" and "dBass" therefore pass, while "warm" falls through and fails because its
        // second letter is not a capital.
        if ((inWord[0] == 'w' && IsUpperAscii(second)) || inWord.rfind("d'", 0) == 0 ||
            inWord.rfind("dB", 0) == 0 || (inWord[0] == '\'' && IsDigit(second)) ||
            (inWord[0] == '(' && (IsUpperAscii(second) || IsDigit(second))))
            return false;
    }
    return IsLowerAscii(inWord.front());
}

bool AnyWordBreaksCapitalRule(const std::string& inText, bool inAllowNameShapes)
{
    // Stops at the first offender, so a text yields one note however many of its words break the
    // rule.
    for (const std::string& word : BlankSeparatedWords(inText))
        if (BreaksCapitalRule(word, inAllowNameShapes))
            return true;
    return false;
}

std::string TrimmedWhiteSpace(const std::string& inText)
{
    const size_t first = inText.find_first_not_of(kWhiteSpace);
    // A text of nothing but white space becomes empty. Past this test a last non-white character
    // must exist, so the length below cannot wrap: "  Warm pad. " has first 2 and last 10, giving
    // 9 characters.
    if (first == std::string::npos)
        return {};
    return inText.substr(first, inText.find_last_not_of(kWhiteSpace) - first + 1);
}

// Works on its by-value copy, so the caller's text keeps its case.
std::string ValidatorAsciiLowerCopy(std::string inText)
{
    for (char& c : inText)
        if (IsUpperAscii(c))
            c = static_cast<char>(c - 'A' + 'a');
    return inText;
}

// Accepts a pack from either of two sources: the factory set of the instrument, if it has one, or
// the caller's list. outHasFactorySet is written before any return, because the caller reads it
// when the pack fails.
bool PackPasses(const PresetDataId& inId, const std::vector<std::string>& inPackNames,
                bool& outHasFactorySet)
{
    const uint32_t instrument = inId.mInstrumentId;
    // Instrument 26 has a factory set in single mode only, 22 and 66 in every mode.
    outHasFactorySet =
        (instrument == 26 && inId.mMode == kModeSingle) || instrument == 22 || instrument == 66;
    if (outHasFactorySet &&
        ValidatorVocabulary::GetFactoryPacks(static_cast<int32_t>(instrument)).count(inId.mPack))
        return true;
    // A pack absent from the factory set still gets this second chance.
    return ValidatorContains(inPackNames, inId.mPack);
}

// Comment notes: 20 alone for a comment of fewer than 2 bytes, else 19, 1 and 0 as they apply.
void CheckComment(PresetPathMap& ioWarnings, PresetData& ioPreset, const std::string& inFileText)
{
    std::string& comment = ioPreset.mId.mComment;
    // The reference writes the trimmed text back to the record, and the length tests below count
    // the bytes of that trimmed text.
    comment = TrimmedWhiteSpace(comment);
    // The early return also protects back() and front() below from an empty comment.
    if (comment.size() < 2)
    {
        ioWarnings.AddPreset(20, inFileText, ioPreset);
        return;
    }
    // The remaining notes add up: "warm pad" has 8 bytes, no closing mark and a small first
    // letter, so it is filed under 19, 1 and 0.
    if (comment.size() < 20)
        ioWarnings.AddPreset(19, inFileText, ioPreset);
    if (comment.back() != '.' && comment.back() != '?' && comment.back() != '!')
        ioWarnings.AddPreset(1, inFileText, ioPreset);
    const char first = comment.front();
    // A comment for instrument 26 may also begin with ".IN"; elsewhere the leading point counts as
    // a missing capital.
    const bool exemptStart =
        IsNeutralFirst(first) || (ioPreset.mId.mInstrumentId == 26 && comment.rfind(".IN", 0) == 0);
    if (!IsUpperAscii(first) && !exemptStart)
        ioWarnings.AddPreset(0, inFileText, ioPreset);
}

// Macro bounds outside 0..1 (beyond a small tolerance around each end) of the mapped
// destinations of one slot.
void CheckMacroRanges(PresetPathMap& ioWarnings, const PresetData& inPreset,
                      const std::string& inPrefix, const std::string& inFileText)
{
    for (int32_t i = 1; i <= 4; ++i)
    {
        for (int32_t j = 1; j <= 36; ++j)
        {
            const std::string macro = inPrefix + "Macro" + std::to_string(i);
            // The mapped entry only gates the check: its presence is enough and its content is not
            // read. With prefix "_Slot1_" the entry "_Slot1_Macro2_Mapped5" leads to
            // "_Slot1_Macro2_MinValue5" and "_Slot1_Macro2_MaxValue5".
            if (inPreset.mTextValues.count(macro + "_Mapped" + std::to_string(j)) == 0)
                continue;
            for (const char* bound : {"_MinValue", "_MaxValue"})
            {
                const std::string key = macro + bound + std::to_string(j);
                const auto found = inPreset.mParamValues.find(key);
                if (found == inPreset.mParamValues.end())
                    continue;
                const float x = found->second;
                // Rounding noise such as -0.000001 lies within 1e-5 of an end and passes; 1.001
                // does not and is reported as 1.001000.
                const bool nearEnd = std::fabs(x) < 1e-5f || std::fabs(x - 1.f) < 1e-5f;
                // Written as a negated range test so that NaN, which fails every comparison, is
                // reported too. "x < 0 || x > 1" would let it through.
                if (!nearEnd && !(x >= 0.f && x <= 1.f))
                    ioWarnings.AddPreset(12, key + " " + FormatSixDecimals(x) + " in " + inFileText,
                                         inPreset);
            }
        }
    }
}

// A missing parameter counts as not holding the value. The comparison is exact, which suits a
// stored on/off value but not a computed one.
bool HoldsValue(const PresetData& inPreset, const std::string& inName, float inValue)
{
    const auto found = inPreset.mParamValues.find(inName);
    return found != inPreset.mParamValues.end() && found->second == inValue;
}
} // namespace

std::string FormatSixDecimals(float inValue)
{
    std::ostringstream stream;
    // Without the classic locale the global one could put a comma for the decimal point or group
    // the digits.
    stream.imbue(std::locale::classic());
    stream << std::fixed << std::setprecision(6) << inValue;
    return stream.str();
}

// Both collections only grow here, and ioPresetFlag is raised but never lowered, so the caller has
// to give it a starting value and can carry it across several presets.
void ValidatePreset(PresetPathMap& ioErrors, PresetPathMap& ioWarnings, PresetData& ioPreset,
                    const PresetVocabulary::TypeSubtypeMap& inTypes,
                    const PresetVocabulary::CharacteristicMap& inCharacteristics,
                    const std::vector<std::string>& inPackNames, bool& ioPresetFlag)
{
    const PresetDataId& id = ioPreset.mId;
    const uint32_t instrument = id.mInstrumentId;
    // An instrument in this table leaves before any check, with its comment untrimmed and the flag
    // as it was.
    if (ValidatorVocabulary::GetInstrumentSuccession().count(static_cast<int32_t>(instrument)))
        return;
    const std::string file = id.GetRelativeFilePath();
    const bool isDefault = id.mName == "Default";

    if (!id.mIsFactory)
    {
        ioErrors.AddPreset(8, file, ioPreset);
        ioPresetFlag = true;
    }
    if (id.mIsFavorite)
    {
        ioErrors.AddPreset(9, file, ioPreset);
        ioPresetFlag = true;
    }
    if (instrument == kSolvarraInstrumentId && id.mMode == kModeSingle)
        ioErrors.AddPreset(35, file, ioPreset);
    // The three indices share one note: the test stops at the first that fails.
    if (!ioPreset.CheckVariationIdx(0) || !ioPreset.CheckVariationIdx(1) ||
        !ioPreset.CheckVariationIdx(2))
        ioErrors.AddPreset(7, file, ioPreset);

    // An empty type map switches off the type check, and with it the subtype check, since the
    // lookup then ends at end(). An unknown type likewise gets 22 alone, because there is no
    // subtype list to compare with.
    const auto type = inTypes.find(id.mType);
    if (!inTypes.empty() && type == inTypes.end())
        ioErrors.AddPreset(22, "Invalid Type " + id.mType + " for file " + file, ioPreset);
    // Single mode of instrument 26 is excused, and so is "Template" without a subtype. Any other
    // known type needs a subtype that is filled in and listed for it, so an empty one is an error
    // there.
    if (type != inTypes.end() && !(instrument == 26 && id.mMode == kModeSingle) &&
        !(id.mSubtype.empty() && id.mType == "Template") &&
        (id.mSubtype.empty() || !ValidatorContains(type->second, id.mSubtype)))
        ioErrors.AddPreset(
            11, "Invalid SubType " + id.mSubtype + " [Type:" + id.mType + "] for file " + file,
            ioPreset);

    if (ValidatorVocabulary::GetSoundDesigners().count(id.mSoundDesigner) == 0)
        ioErrors.AddPreset(23, "Invalid Sound Designer " + id.mSoundDesigner + " for file " + file,
                           ioPreset);
    if (!id.mArtist.empty() && ValidatorVocabulary::GetTributeArtists().count(id.mArtist) == 0)
        ioErrors.AddPreset(24, "Invalid Tribute Artist " + id.mArtist + " for file " + file,
                           ioPreset);
    // The leading blank asks for something before the word, so a pack that starts with "Tribute"
    // is not caught by this test.
    if (id.mArtist.empty() && ValidatorContains(id.mPack, " Tribute"))
        ioErrors.AddPreset(
            24, "Tribute pack " + id.mPack + " have empty Tribute Artist for file" + file,
            ioPreset);

    // The preset named "Default" follows opposite rules: others should have characteristics and
    // may have a subtype, whereas this one must have neither.
    if (!isDefault)
    {
        bool anyValue = false;
        for (const auto& [kind, values] : id.mCharacteristics)
        {
            // Looked up once for each kind. When the kind itself is unknown, each of its values is
            // filed as an error.
            const auto allowed = inCharacteristics.find(kind);
            for (const std::string& value : values)
            {
                anyValue = true;
                if (allowed == inCharacteristics.end() || !ValidatorContains(allowed->second, value))
                    ioErrors.AddPreset(10, kind + "|" + value + " for file " + file, ioPreset);
            }
        }
        // A kind with an empty value list does not count, so a record holding only such kinds
        // still gets the warning.
        if (!anyValue)
            ioWarnings.AddPreset(10, "No characteristic on file " + file, ioPreset);
    }
    else
    {
        // The row is that of the running product, not of the preset's instrument, and may be null.
        // A null row counts as no effect, so the Template type is then required.
        const InstrumentCatalogueRow* product = GetCatalogueRow(GetProductInstrumentId());
        if (id.mType != "Template" && !(product && product->mKind == kEffectInstrumentKind))
            ioErrors.AddPreset(22, "Expected Type:Template for file " + file, ioPreset);
        if (!id.mSubtype.empty())
            ioErrors.AddPreset(11, "Expected empty Subtype for file " + file, ioPreset);
        // One note for each kind that has values, not one for each value.
        for (const auto& [kind, values] : id.mCharacteristics)
            if (!values.empty())
                ioErrors.AddPreset(10, "Expected empty characs for file " + file, ioPreset);
    }

    bool hasFactorySet = false;
    if (!PackPasses(id, inPackNames, hasFactorySet))
    {
        ioErrors.AddPreset(25, id.mPack + " for file " + file, ioPreset);
        // The error is filed either way, but the flag is raised only for an instrument without a
        // factory set of its own.
        if (!hasFactorySet)
            ioPresetFlag = true;
    }

    // The marker may stand anywhere in the key, so prefixed keys match too; several of them still
    // give one warning.
    if (std::any_of(ioPreset.mTextValues.begin(), ioPreset.mTextValues.end(),
                    [](const auto& inEntry)
                    { return ValidatorContains(inEntry.first, "__STATE__RESERVED__"); }))
        ioWarnings.AddPreset(15, "Data param __STATE__RESERVED__ found for file " + file, ioPreset);

    CheckComment(ioWarnings, ioPreset, file);

    // Packs get the strict form of the rule: "dBass" passes in a name but not in a pack.
    if (AnyWordBreaksCapitalRule(id.mPack, false))
        ioErrors.AddPreset(18, "Pack " + id.mPack + " for file " + file, ioPreset);
    if (ValidatorContains(id.mPack, "_"))
        ioErrors.AddPreset(6, id.mPack, ioPreset);
    // The exact name is excused before the lower-case comparison. Any other name that contains the
    // fragment, in whatever letter case, is filed.
    if (id.mName != "Dusky Vorlachi" && ValidatorContains(ValidatorAsciiLowerCopy(id.mName), "vorlach"))
        ioErrors.AddPreset(29, id.mName, ioPreset);
    // Counts bytes: 24 pass and 25 are filed, and a character stored in two bytes uses up two of
    // them.
    if (id.mPack.size() > 24)
        ioErrors.AddPreset(21,
                           std::string("24") + " characters max for instrument " +
                               GetInstrumentName(static_cast<int32_t>(instrument)),
                           ioPreset);
    if (ValidatorContains(id.mName, "( "))
        ioErrors.AddPreset(2, file, ioPreset);
    if (ValidatorContains(id.mName, " )"))
        ioErrors.AddPreset(3, file, ioPreset);
    if (ValidatorContains(id.mName, "_"))
        ioErrors.AddPreset(4, file, ioPreset);
    if (AnyWordBreaksCapitalRule(id.mName, true))
        ioErrors.AddPreset(5, file, ioPreset);

    // The unprefixed macros are checked for every instrument, the two slot sets only for the one
    // below.
    CheckMacroRanges(ioWarnings, ioPreset, "", file);
    if (instrument == kSolvarraInstrumentId)
    {
        CheckMacroRanges(ioWarnings, ioPreset, "_Slot1_", file);
        CheckMacroRanges(ioWarnings, ioPreset, "_Slot2_", file);
        for (int32_t part = 1; part <= 2; ++part)
        {
            // A preset without the parameter passes. A value of exactly 0.5 counts as off.
            const auto onOff = ioPreset.mParamValues.find("Part" + std::to_string(part) + "_OnOff");
            if (onOff != ioPreset.mParamValues.end() && onOff->second <= 0.5f)
                ioErrors.AddPreset(14, "Part " + std::to_string(part) + " should be ON in " + file,
                                   ioPreset);
        }
        // Outside a full multi the unprefixed macros must stay unmapped. The loops cover the same
        // 4 by 36 keys as CheckMacroRanges does with an empty prefix.
        if (!id.IsFullMulti())
        {
            for (int32_t i = 1; i <= 4; ++i)
            {
                for (int32_t j = 1; j <= 36; ++j)
                {
                    const std::string key =
                        "Macro" + std::to_string(i) + "_Mapped" + std::to_string(j);
                    const auto found = ioPreset.mTextValues.find(key);
                    if (found == ioPreset.mTextValues.end())
                        continue;
                    const std::optional<int32_t> mapped = ReadMappedId(found->second);
                    // Neither an entry that gives no id nor an id of -1 counts as mapped; every
                    // other id is filed with its key.
                    if (mapped && *mapped != -1)
                        ioErrors.AddPreset(13, key + " mapped in " + file, ioPreset);
                }
            }
        }
    }
    // Checked for every instrument. Each name is tested by itself, so a record with all three set
    // gets three notes with the same text.
    for (const char* name : {"HardwareMappingChanged", "_Slot1_HardwareMappingChanged",
                             "_Slot2_HardwareMappingChanged"})
        if (HoldsValue(ioPreset, name, 1.f))
            ioErrors.AddPreset(16, "SVR mappings changed in preset " + file, ioPreset);
}

// Strips in a fixed order, each step at most once. "(warm/dark)," loses the comma, then the
// brackets, and comes back as "warm" and "dark".
std::vector<std::string> SplitSpellWord(const std::string& inWord)
{
    static constexpr std::string_view kTrailing = "?,;:!+&-;.";
    static constexpr std::array<std::pair<char, char>, 4> kPairs = {
        {{'(', ')'}, {'[', ']'}, {'"', '"'}, {'\'', '\''}}};
    std::string word = inWord;
    // Just one character goes: "wow!!" becomes "wow!". A lone "-" becomes an empty piece, which
    // the checker accepts.
    if (!word.empty() && kTrailing.find(word.back()) != std::string_view::npos)
        word.pop_back();
    // A single quote character would otherwise match as both the opening and the closing one.
    if (word.size() > 1)
    {
        for (const auto& [open, close] : kPairs)
        {
            if (word.front() == open && word.back() == close)
            {
                word = word.substr(1, word.size() - 2);
                // Only the outer pair is removed, so quotes directly inside brackets stay on the
                // word.
                break;
            }
        }
    }
    // Splits at the first slash only, so "a/b/c" gives "a" and "b/c". A slash at either end does
    // not split, which keeps both halves non-empty.
    const size_t slash = word.find('/');
    if (word.size() > 1 && slash != std::string::npos && slash != 0 && slash != word.size() - 1)
        return {word.substr(0, slash), word.substr(slash + 1)};
    return {word};
}

void CheckCommentSpelling(PresetPathMap& ioWarnings, const PresetData& inPreset,
                          const SpellChecker& inChecker)
{
    if (inPreset.mId.mInstrumentId == 16 || inPreset.mId.mInstrumentId == 18)
        return;
    std::vector<std::string> rejected;
    std::istringstream words(inPreset.mId.mComment);
    // Fixes what counts as white space whatever the global locale says, so bytes of UTF-8 letters
    // cannot end a word.
    words.imbue(std::locale::classic());
    std::string word;
    while (words >> word)
    {
        // The halves of a slash word are judged separately, so one comment word can give two
        // notes. A misspelling that occurs twice is filed twice.
        for (const std::string& piece : SplitSpellWord(word))
        {
            if (inChecker.IsCorrect(piece))
                continue;
            std::string entry = piece;
            const std::vector<std::string> suggestions = inChecker.Suggest(piece);
            // The note reads like "wram -> (warm, wrap)"; without suggestions it is the bare
            // piece.
            if (!suggestions.empty())
                entry +=
                    " -> (" + stlutils::join(", ", suggestions.begin(), suggestions.end()) + ")";
            rejected.push_back(std::move(entry));
        }
    }
    for (const std::string& entry : rejected)
        ioWarnings.AddPreset(44, inPreset.mId.mName + ": " + entry, inPreset);
}
} // namespace Talvesk::JuceTalveskLib
