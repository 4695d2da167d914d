/*
 * Compares what a preset record says about itself with what its parameters, names and stored head
 * show. The variation checks look up the instrument's vocabulary row, find the parameter that
 * selects the variation, turn its float value into an index and compare that index with the stored
 * copies; the update function runs the same steps but writes the copies. Findings about heads and
 * names go into the caller's report, while the variation functions answer with a bool. Nothing is
 * shared between calls except the record and the report passed in.
 */
#include "jucetalvesklib/src/Preset/PresetChecks.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/platform/CheckedFileRead.h"
#include "constants/PresetVocabulary.h"
#include "constants/SharedNameConstants.h"
#include "jucetalvesklib/src/Preset/PresetArchive.h"

#include <cmath>
#include <stdexcept>
#include <string_view>

namespace Talvesk::JuceTalveskLib
{
// The extern declaration in the header gives this constant external linkage; without it a
// namespace-scope const would be local to this source file.
const char* const kHostBuildVersion = "1.3.5.6366";

namespace
{
// The head every current preset file starts with; the character after it is the class version.
constexpr std::string_view kExpectedHead = "22 serialization::archive 10 0 5";
// One less than the 32 characters of kExpectedHead, so the comparison stops before its final "5"
// and a head with another class version digit there still matches.
constexpr size_t kComparedHeadLength = 31;
// Enough for the head, a tracking level and a class version of several digits.
constexpr size_t kHeadReadLength = 48;

bool HasOnlyAllowedChars(const std::string& inText)
{
    return SharedNameConstants::HasOnlyCharacters(inText, SharedNameConstants::kNameCharacters);
}

// The instrument a CheckVariationIdx selector designates, and its parameter prefix.
uint32_t InstrumentOf(const PresetData& inPreset, uint32_t inWhich)
{
    // Any selector above 2 gives 0, which both callers treat as having no instrument, so they
    // return true without touching the record.
    switch (inWhich)
    {
    case 0:
        return inPreset.mId.mInstrumentId;
    case 1:
        return inPreset.mId.mInstrumentPart1;
    case 2:
        return inPreset.mId.mInstrumentPart2;
    default:
        return 0;
    }
}

std::string SelectorName(const PresetVocabulary::VariationRow& inRow, uint32_t inWhich)
{
    // The record's own parameter has no prefix; for part 2 the name becomes kSlotPrefix, then
    // "2_", then the row's parameter name.
    if (inWhich == 0)
        return inRow.mParameterName;
    return std::string(kSlotPrefix) + std::to_string(inWhich) + "_" + inRow.mParameterName;
}

// A host multi preset whose first part is set: its parts' variations are checked against the
// part identities too.
bool IsHostMultiWithPart1(const PresetDataId& inId)
{
    // Instrument 50 does not qualify here, although IsMultiCapableInstrument accepts it, so its
    // part variations are compared with the mirror fields only.
    return inId.mMode == kModeMulti &&
           (inId.mInstrumentId == kLegacySolvarraId1 ||
            inId.mInstrumentId == kSolvarraInstrumentId) &&
           inId.mInstrumentPart1 != 0;
}
} // namespace

// Problems with opening or with the head are collected in the report and do not stop the function;
// only a head from which no version can be read throws. Callers therefore need to handle both the
// report entries and the exception, and one file can produce several of them.
int32_t ReadArchiveHeaderVersion(PresetValidationReport& ioReport, const std::string& inPath)
{
    std::string head;
    if (Platform::ReadRegularFileStart(inPath, kHeadReadLength, head) !=
        Platform::FileReadStatus::eRead)
        ioReport.Add(kReportCannotOpen, inPath);

    // Limits the comparison to what was read. A head of 10 characters fails to match the 31
    // expected ones and is reported under code 38 before the length test below throws.
    const size_t compared = std::min(head.size(), kComparedHeadLength);
    if (head.compare(0, compared, kExpectedHead.substr(0, kComparedHeadLength)) != 0 ||
        compared < kComparedHeadLength)
        ioReport.Add(kReportUnexpectedHead, inPath + " : " + head.substr(0, kExpectedHead.size()));

    // At least 32 characters are needed: the 31 compared ones and the first digit of the class
    // version.
    if (head.size() < kExpectedHead.size())
        throw std::invalid_argument("preset file head too short to hold a class version: " +
                                    inPath);
    try
    {
        return static_cast<int32_t>(ReadArchiveClassVersion(head));
    }
    catch (const std::exception& error)
    {
        // Any standard exception of the archive reader is turned into std::invalid_argument, so
        // callers have one exception type to catch for an unreadable version.
        throw std::invalid_argument(std::string("no class version in preset file head: ") +
                                    error.what());
    }
}

bool IsVariationIdxValid(uint32_t inInstrumentId, int32_t inIndex)
{
    if (inInstrumentId == 0)
        return true;
    const PresetVocabulary::VariationRow* row =
        PresetVocabulary::FindVariationRow(static_cast<int32_t>(inInstrumentId));
    if (!row)
        return true;
    // The sign test has to come first, because a negative index cast to size_t would become a huge
    // number. With 8 names, 0 to 7 are accepted.
    return inIndex >= 0 && static_cast<size_t>(inIndex) < row->mNames.size();
}

int32_t ImpliedVariationIndex(float inValue, size_t inCount)
{
    // An empty list must leave here, since inCount - 1 below would wrap around; NaN and infinities
    // also give 0.
    if (inCount == 0 || !std::isfinite(inValue))
        return 0;
    // Truncates and then clamps, still in double, so that the final cast only sees values inside
    // the list. With 5 variations, 0.5 gives 2.5 and so index 2, while 1.0 gives 5 and is clamped
    // to 4.
    const double scaled = std::trunc(static_cast<double>(inCount) * static_cast<double>(inValue));
    if (scaled <= 0.0)
        return 0;
    if (scaled >= static_cast<double>(inCount - 1))
        return static_cast<int32_t>(inCount - 1);
    return static_cast<int32_t>(scaled);
}

bool PresetData::CheckVariationIdx(uint32_t inWhich) const
{
    const uint32_t instrument = InstrumentOf(*this, inWhich);
    if (instrument == 0)
        return true;
    const PresetVocabulary::VariationRow* row =
        PresetVocabulary::FindVariationRow(static_cast<int32_t>(instrument));
    if (!row)
        return true;

    const auto found = mParamValues.find(SelectorName(*row, inWhich));
    if (found == mParamValues.end())
    {
        // A missing selector parameter fails for every instrument but 26. For 26 it is accepted
        // unless the record is a host multi preset with both parts set.
        if (instrument != 26)
            return false;
        return !IsHostMultiWithPart1(mId) || mId.mInstrumentPart2 == 0;
    }

    // A row without names implies index 0, which IsVariationIdxValid then rejects, so such a row
    // fails the check.
    const int32_t implied = ImpliedVariationIndex(found->second, row->mNames.size());
    if (inWhich == 0)
        return implied == mId.mVariationIdx && IsVariationIdxValid(instrument, implied);

    const int32_t mirrored =
        inWhich == 1 ? mId.mInstrumentPart1VariationIdx : mId.mInstrumentPart2VariationIdx;
    if (implied != mirrored || !IsVariationIdxValid(instrument, implied))
        return false;
    if (!IsHostMultiWithPart1(mId) || mId.mInstrumentPart2 == 0)
        return true;
    // Parts count from 1 and the list from 0, so part 2 needs two entries and is read from index
    // 1.
    if (mPartIds.size() < inWhich)
        return false;
    return implied == mPartIds[inWhich - 1].mVariationIdx;
}

// Writes the index that CheckVariationIdx expects to find. Unlike that check, it makes no
// exception for instrument 26: a missing parameter gives false and leaves the record unchanged.
bool PresetData::UpdateVariationIdxFromParams(uint32_t inWhich)
{
    const uint32_t instrument = InstrumentOf(*this, inWhich);
    const PresetVocabulary::VariationRow* row =
        instrument == 0 ? nullptr
                        : PresetVocabulary::FindVariationRow(static_cast<int32_t>(instrument));
    if (!row)
        return true;
    const auto found = mParamValues.find(SelectorName(*row, inWhich));
    if (found == mParamValues.end())
        return false;
    const int32_t implied = ImpliedVariationIndex(found->second, row->mNames.size());
    if (inWhich == 0)
    {
        mId.mVariationIdx = implied;
        return true;
    }
    // The part identity receives the index as well; without it there is nothing to update.
    if (mPartIds.size() < inWhich)
        return false;
    (inWhich == 1 ? mId.mInstrumentPart1VariationIdx : mId.mInstrumentPart2VariationIdx) = implied;
    // The mirror field and the part identity are set together, because CheckVariationIdx compares
    // the parameter with both in a full host multi preset.
    mPartIds[inWhich - 1].mVariationIdx = implied;
    return true;
}

void PresetData::CheckNameForValidation(PresetValidationReport& ioReport,
                                        const std::string& inFileName) const
{
    // The limit counts bytes, so a character that takes two bytes in UTF-8 uses up two of the 32.
    // The checks below are independent, and one name can add several entries.
    const size_t limit = mId.mInstrumentId == 66 ? 13 : 32;
    if (mId.mName.size() > limit)
        ioReport.Add(kReportNameTooLong,
                     mId.mName + " (" + std::to_string(limit) + " characters max for instrument " +
                         GetInstrumentFullName(static_cast<int32_t>(mId.mInstrumentId), true) +
                         ")");

    if (const int32_t code = ValidateName(mId.mName); code != 0)
        ioReport.Add(kReportNameRule, GetNameValidationErrorMessage(code, ""));

    if (!HasOnlyAllowedChars(mId.mName))
        ioReport.Add(kReportInvalidChars, mId.mName + " - [PDATA]");
    if (!HasOnlyAllowedChars(inFileName))
        ioReport.Add(kReportInvalidChars, inFileName + " - [DISK]");
}

void StampHostVersion(uint32_t inInstrumentId, PresetDataId& ioId, bool inStampLast)
{
    if (inInstrumentId != kSolvarraInstrumentId)
        return;
    // The first version is written once and then kept, whereas the last version is overwritten at
    // each call that asks for it, for user presets too. The instrument test uses the argument, not
    // the identity's own instrument.
    if (ioId.mIsFactory && ioId.mSVVersionFirst.empty())
        ioId.mSVVersionFirst = kHostBuildVersion;
    if (inStampLast)
        ioId.mSVVersionLast = kHostBuildVersion;
}
} // namespace Talvesk::JuceTalveskLib
