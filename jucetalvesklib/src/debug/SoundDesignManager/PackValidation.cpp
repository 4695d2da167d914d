// The validation task and the automatic fixes of its issues.
#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <utility>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "constants/PresetVocabulary.h"
#include "jucetalvesklib/src/Preset/GuidelineRules.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetChecks.h"
#include "jucetalvesklib/src/Preset/PresetValidationReport.h"
#include "jucetalvesklib/src/Preset/PresetValidator.h"
#include "jucetalvesklib/src/Preset/SpellChecker.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/debug/SoundDesignManager/SoundDesignerModeController.h"

namespace Talvesk::JuceTalveskLib::SoundDesignManager
{
namespace fs = std::filesystem;

namespace
{
// The words are compared as they stand, so "of" is left alone but "Of" is not found here. The
// position in the text doesn't matter: a leading "the" stays lower case as well.
const std::set<std::string>& SmallWords()
{
    static const std::set<std::string> sWords = {
        "and", "to",  "in", "of", "is",  "as",   "at", "a",    "an", "it", "or",
        "on",  "the", "&",  "n",  "for", "into", "w",  "with", "m7", "m9", "bpm",
        "la",  "du",  "le", "un", "les", "des",  "ne", "de",   "it)"};
    return sWords;
}

bool IsUpper(char inChar)
{
    return inChar >= 'A' && inChar <= 'Z';
}
bool IsDigit(char inChar)
{
    return inChar >= '0' && inChar <= '9';
}

// Consecutive blanks give empty words, and so do blanks at either end. Joining the words with
// single blanks therefore restores the text exactly, which TitleCase relies on. Empty input gives
// one empty word.
std::vector<std::string> SplitAtBlanks(const std::string& inText)
{
    std::vector<std::string> words(1);
    for (char c : inText)
        if (c == ' ')
            words.emplace_back();
        else
            words.back() += c;
    return words;
}

// Words TitleCase leaves alone.
bool IsKeptWord(const std::string& inWord)
{
    // The empty test comes first because front() needs at least one character.
    return inWord.empty() || inWord == "(" || SmallWords().count(inWord) != 0 ||
           IsDigit(inWord.front());
}

// The search resumes behind the inserted text, so a replacement that contains the pattern can't
// loop. The pattern must not be empty: it would match at each position and the loop would not end.
void ReplaceAll(std::string& ioText, const std::string& inFrom, const std::string& inTo)
{
    for (size_t at = ioText.find(inFrom); at != std::string::npos;
         at = ioText.find(inFrom, at + inTo.size()))
        ioText.replace(at, inFrom.size(), inTo);
}

std::string Trimmed(const std::string& inText)
{
    const auto first = inText.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // For "  Pad " the first kept character is at 2 and the last at 4, so the length is 4 - 2 + 1
    // = 3.
    return inText.substr(first, inText.find_last_not_of(" \t\r\n") - first + 1);
}

// The entry's current path follows a rename: what stands before the old text, then the new.
void FollowRename(ValidationIssue& ioIssue, const std::string& inOld, const std::string& inNew)
{
    // All that followed the old text is dropped, so inNew has to supply the rest of the path. With
    // "Old_Bank" renamed, "/P/User/Old_Bank/Lead" becomes "/P/User/" plus "Old Bank/Lead". Without
    // a match the path stays as it is.
    const size_t at = ioIssue.mPath.find(inOld);
    if (at != std::string::npos && !inOld.empty())
        ioIssue.mPath = ioIssue.mPath.substr(0, at) + inNew;
}

// Updates the record and mPath but leaves mDisplayPath, which still names the file on disk that
// SaveFixedPreset has to replace.
void RenamePreset(ValidationIssue& ioIssue, const std::string& inNew)
{
    const std::string old = ioIssue.mPreset.mId.mName;
    ioIssue.mPreset.mId.mName = inNew;
    FollowRename(ioIssue, old, inNew);
}

void RenamePack(ValidationIssue& ioIssue, const std::string& inNew)
{
    const std::string old = ioIssue.mPreset.mId.mPack;
    ioIssue.mPreset.mId.mPack = inNew;
    // The pack stands before the preset name in the path, so the name is added again behind the
    // new pack.
    FollowRename(ioIssue, old, inNew + "/" + ioIssue.mPreset.mId.mName);
}

void Merge(IssueReport& ioReport, const PresetPathMap& inNotes, const std::string& inPath)
{
    // The notes are taken by value, since the source is const and the path has to be set. Both
    // paths get the file's path, by which fixes later find the entries that belong to one file.
    for (const auto& [code, notes] : inNotes.GetNotes())
        for (PresetNote note : notes)
        {
            note.mPath = inPath;
            note.mDisplayPath = inPath;
            ioReport[code].push_back(std::move(note));
        }
}

bool HoldsIssues(const IssueReport& inReport)
{
    // Looks into the lists, as a code that is present may hold an empty one.
    return std::any_of(inReport.begin(), inReport.end(),
                       [](const auto& inEntry) { return !inEntry.second.empty(); });
}
} // namespace

std::string TitleCase(const std::string& inText)
{
    std::vector<std::string> words = SplitAtBlanks(inText);
    bool changed = false;
    for (std::string& word : words)
    {
        if (IsKeptWord(word))
            continue;
        // A word that opens with a parenthesis is raised at its second character: "(soft" becomes
        // "(Soft". A lone "(" has been left out above as a kept word.
        const size_t at = word.front() == '(' ? 1 : 0;
        if (at >= word.size())
            continue;
        // toupper takes the value of an unsigned char; a negative char would be undefined
        // behaviour.
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(word[at])));
        if (upper != word[at])
        {
            word[at] = upper;
            changed = true;
        }
    }
    if (!changed)
        return inText;
    // For example, "fat bass of doom" becomes "Fat Bass of Doom".
    std::string joined;
    for (size_t i = 0; i < words.size(); ++i)
        joined += (i == 0 ? "" : " ") + words[i];
    return joined;
}

bool IsTitleCased(const std::string& inText)
{
    // Looks at the first character alone, so "USA" passes, and words that TitleCase keeps pass in
    // whatever case they are. FixPreset uses this to decide whether a renaming worked.
    for (const std::string& word : SplitAtBlanks(inText))
        if (!IsKeptWord(word) && (word.front() == '(' || !IsUpper(word.front())))
            return false;
    return true;
}

std::string CapitalizeWords(const std::string& inName)
{
    std::string out;
    bool capitalMet = false;
    for (char c : inName)
    {
        // A blank or an underscore starts a new word, in which one capital may stand again.
        if (c == ' ' || c == '_')
            capitalMet = false;
        else if (IsUpper(c))
        {
            // The first capital of a word stays and later ones are lowered; small letters are not
            // raised. "deep_BASS" becomes "deep_Bass" and "iPAD" becomes "iPad".
            if (capitalMet)
                c = static_cast<char>(c - 'A' + 'a');
            capitalMet = true;
        }
        out += c;
    }
    return out;
}

// --- Validation --------------------------------------------------------------------------------

void SoundDesignerModeController::ValidatePack()
{
    SetStatus(kStatusNotice, "Validating Pack " + mPackLabel);
    mErrorReport.clear();
    mWarningReport.clear();
    // The moves belong to the reports being cleared. Kept, they could send a later fix to a path
    // from an earlier run.
    mMovedFiles.clear();
    const std::vector<PresetDataId> targets = GetTargetPresets();
    bool cancelled = false;
    for (const PresetDataId& id : targets)
    {
        if (mRunState.load() == kRunCancelRequested)
        {
            cancelled = true;
            break;
        }
        {
            // Held for one preset at a time, so another user of the lock gets its chance between
            // two presets instead of waiting for the whole pack.
            const std::lock_guard<std::mutex> lock(mTaskLock);
            ValidateOne(id);
        }
        // With 3 targets each adds 0.25. The loop body runs only when there is a target, so the
        // size isn't zero here; the rest of the bar is filled after the loop.
        AddProgress(0.75 / static_cast<double>(targets.size()));
    }
    mProgress.store(1.0);
    // A request that arrives during the last preset is honoured too, so a cancelled run isn't
    // reported as valid.
    if (cancelled || mRunState.load() == kRunCancelRequested)
        SetStatus(kStatusNotice, "Validation cancelled");
    else if (HoldsIssues(mErrorReport) || HoldsIssues(mWarningReport))
        SetStatus(kStatusNotice, mPackLabel + " is not valid");
    else
        SetStatus(kStatusDone, mPackLabel + " is valid !");
}

void SoundDesignerModeController::ValidateOne(const PresetDataId& inId)
{
    const std::string path = LookUpPresetFile(inId);
    const std::string root = mManager.GetPresetsRootFolderPath();
    std::string relative = path;
    // rfind from position 0 tests just for a prefix. With the root "/P", "/P/Factory/Bank/Lead"
    // becomes "/Factory/Bank/Lead", and the loop below removes the leading slash. A path outside
    // the root is kept, apart from its leading slashes.
    if (!root.empty() && relative.rfind(root, 0) == 0)
        relative = relative.substr(root.size());
    std::replace(relative.begin(), relative.end(), '\\', '/');
    while (!relative.empty() && relative.front() == '/')
        relative.erase(0, 1);
    const std::string display =
        GetInstrumentFullName(static_cast<int32_t>(inId.mInstrumentId), true) + "/" + relative;

    PresetData preset;
    if (path.empty() || !PresetData::ReadPresetFile(path, preset, kReadMigrate))
    {
        // Later checks need a record, so an unreadable file gets this single issue, with a stub
        // holding the id, and the validation moves on to the next preset.
        PresetData stub;
        stub.mId = inId;
        ValidationIssue issue;
        issue.mCode = kIssueUnreadable;
        issue.mMessage = display;
        issue.mPreset = stub;
        issue.mPath = path;
        issue.mDisplayPath = path;
        mErrorReport[kIssueUnreadable].push_back(issue);
        SetStatus(kStatusFailure, "Can't read " + display);
        return;
    }

    // The checks of this preset write into maps of their own, which Merge adds to the controller's
    // reports after setting the file's path.
    PresetPathMap errors(root);
    PresetPathMap warnings(root);
    try
    {
        PresetValidationReport heads;
        // Version 7 passes and 8 is reported. The version comes from the file's header, as the
        // record has already been migrated in memory.
        if (ReadArchiveHeaderVersion(heads, path) > 7)
            errors.AddPreset(kIssueArchiveVersion,
                             relative + ". This file will not be readbale into released ORV6 SV3 "
                                        "version. You should convert the bank by calling Export "
                                        "To ORV6 Format from the menu and then revalidate your "
                                        "pack",
                             preset);
    }
    catch (const std::exception& error)
    {
        // A header that can't be read is logged and adds no issue by itself; the remaining checks
        // still run.
        TLOG_AT("preset", eLogWarning, "No archive version in " << path << ": " << error.what());
    }
    // Effects and instruments have separate vocabularies of types and characteristics, so the
    // choice must match the preset.
    const bool effect = IsEffectInstrument(preset.mId.mInstrumentId);
    // Passed to ValidatePreset first and then to the instrument guidelines, so the order of these
    // two calls matters.
    bool flag = false;
    ValidatePreset(errors, warnings, preset, PresetVocabulary::GetTypeSubtypes(effect),
                   PresetVocabulary::GetCharacteristics(effect), {mPackLabel}, flag);
    // The name check reports into its own structure, whose texts are then added as errors under
    // the same codes.
    PresetValidationReport names;
    preset.CheckNameForValidation(names, fs::path(display).filename().string());
    for (const auto& [code, texts] : names.GetAll())
        for (const std::string& text : texts)
            errors.AddPreset(code, text, preset);
    if (mSpellChecker)
        CheckCommentSpelling(warnings, preset, *mSpellChecker);
    ApplyInstrumentGuidelines(errors, warnings, preset, flag);

    Merge(mErrorReport, errors, path);
    Merge(mWarningReport, warnings, path);
    // Gets the controller's reports directly and runs after both merges, so Merge doesn't set the
    // path of what it adds.
    CheckPresetForProduct(mErrorReport, mWarningReport, preset);
}

// --- Fixes -------------------------------------------------------------------------------------

bool SoundDesignerModeController::FixPreset(ValidationIssue& ioIssue)
{
    // Corrects the copy held by the issue and writes no preset file; SaveFixedPreset does that
    // once this has returned true. Without a name or a pack there is no path to rebuild, so such a
    // preset is refused.
    PresetData& preset = ioIssue.mPreset;
    PresetDataId& id = preset.mId;
    if (id.mName.empty() || id.mPack.empty())
        return false;
    switch (ioIssue.mCode)
    {
    case 0:
    {
        if (id.mComment.empty())
            return false;
        id.mComment[0] =
            static_cast<char>(std::toupper(static_cast<unsigned char>(id.mComment[0])));
        // Raising a character has no effect on signs, so the result is tested again. A digit is
        // accepted as a beginning, and instrument 26 may also begin with ".IN".
        return IsUpper(id.mComment[0]) || IsDigit(id.mComment[0]) ||
               (id.mInstrumentId == 26 && id.mComment.rfind(".IN", 0) == 0);
    }
    case 1:
    {
        // "Soft pad  " becomes "Soft pad.". A comment of blanks alone, or an empty one, becomes a
        // single period.
        const auto last = id.mComment.find_last_not_of(" \t\r\n");
        id.mComment = last == std::string::npos ? std::string() : id.mComment.substr(0, last + 1);
        id.mComment += ".";
        return true;
    }
    case 2:
    case 3:
    case 4:
    {
        const std::string from = ioIssue.mCode == 2 ? "( " : ioIssue.mCode == 3 ? " )" : "_";
        const std::string to = ioIssue.mCode == 2 ? "(" : ioIssue.mCode == 3 ? ")" : " ";
        std::string name = id.mName;
        ReplaceAll(name, from, to);
        RenamePreset(ioIssue, name);
        // ReplaceAll makes one pass, so "(  Soft" turns into "( Soft", which still holds the
        // pattern. The fix then counts as failed and the file isn't saved.
        return id.mName.find(from) == std::string::npos;
    }
    case 5:
        RenamePreset(ioIssue, TitleCase(id.mName));
        return IsTitleCased(id.mName);
    case 6:
    {
        // Underscores at the ends turn into blanks, which Trimmed removes: "_Deep_Bass_" becomes
        // "Deep Bass".
        std::string pack = id.mPack;
        ReplaceAll(pack, "_", " ");
        RenamePack(ioIssue, Trimmed(pack));
        return id.mPack.find('_') == std::string::npos;
    }
    case 7:
        // The loop stops at the first of the three indices that fails its check, so one call
        // recomputes at most one.
        for (uint32_t which = 0; which < 3; ++which)
            if (!preset.CheckVariationIdx(which))
            {
                preset.UpdateVariationIdxFromParams(which);
                break;
            }
        return true;
    case 8:
        if (!id.mIsFactory)
        {
            id.mIsFactory = true;
            // Pack and name are part of the search text, so a "User/" elsewhere in the path isn't
            // taken for the bank folder. If the text isn't found, the flag changes and the path
            // stays.
            const std::string userPart = "User/" + id.mPack + "/" + id.mName;
            const size_t at = ioIssue.mPath.find(userPart);
            if (at != std::string::npos)
                ioIssue.mPath =
                    ioIssue.mPath.substr(0, at) + "Factory/" + id.mPack + "/" + id.mName;
        }
        return true;
    case 9:
        id.mIsFavorite = false;
        return true;
    case 10:
        id.FilterCharacteristics();
        return true;
    case 11:
        id.UpdateTypeFromSubtype();
        return true;
    case 12:
    {
        // The instrument puts the mapping ranges right on the loaded preset; its state then
        // holds the corrected values.
        PresetLoadRequest request;
        // The listed path is used because it still names the file on disk.
        request.mPath = ioIssue.mDisplayPath;
        if (!mManager.LoadPreset(preset, request) || !mManager.FixMacros())
            return false;
        PresetData state = mManager.GetCurrentState(0);
        // Takes over the two value maps alone; the name, pack and other fields stay those of the
        // issue.
        preset.mParamValues = std::move(state.mParamValues);
        preset.mTextValues = std::move(state.mTextValues);
        return true;
    }
    case 13:
        preset.RemoveMacroMappedKeys();
        return true;
    case 14:
        if (id.mInstrumentId == kHostInstrumentId)
            for (int part = 1; part <= 2; ++part)
            {
                const auto found =
                    preset.mParamValues.find("Part" + std::to_string(part) + "_OnOff");
                // Values up to 0.5 count as off: 0.0 is set to 1.0 and 0.6 is kept. A missing key
                // is not added, and presets of other instruments pass unchanged.
                if (found != preset.mParamValues.end() && found->second <= 0.5f)
                    found->second = 1.0f;
            }
        return true;
    case 15:
        preset.RemoveReservedStateKeys();
        return true;
    case 16:
        preset.RemoveKeys({"HardwareMappingChanged", "_Slot1_HardwareMappingChanged",
                           "_Slot2_HardwareMappingChanged"},
                          {});
        return true;
    case 18:
        RenamePack(ioIssue, TitleCase(id.mPack));
        return IsTitleCased(id.mPack);
    default:
        return true;
    }
}

void SoundDesignerModeController::RemoveIssue(const ValidationIssue& inIssue,
                                              const std::string& inNewPath,
                                              const PresetData& inFixed)
{
    // Remembers where the file went, so an issue that still lists the old path can be traced by
    // FixAll. inIssue must not be an entry of the reports itself, since its path is compared while
    // entries are erased and changed.
    if (inNewPath != inIssue.mDisplayPath)
        mMovedFiles[inIssue.mDisplayPath] = inNewPath;
    for (IssueReport* report : {&mErrorReport, &mWarningReport})
    {
        for (auto entry = report->begin(); entry != report->end();)
        {
            auto& issues = entry->second;
            if (entry->first == inIssue.mCode)
                issues.erase(std::remove_if(issues.begin(), issues.end(),
                                            [&](const ValidationIssue& inOther) {
                                                return inOther.mDisplayPath == inIssue.mDisplayPath;
                                            }),
                             issues.end());
            // Other issues of the same file get the corrected record and its new path. Otherwise
            // the next fix would start from the old record and undo this one when it saves.
            for (ValidationIssue& other : issues)
                if (other.mDisplayPath == inIssue.mDisplayPath)
                {
                    other.mPreset = inFixed;
                    other.mPath = inNewPath;
                    other.mDisplayPath = inNewPath;
                }
            // erase returns the next entry, which keeps the iteration valid; codes left without
            // issues disappear from the report.
            entry = issues.empty() ? report->erase(entry) : std::next(entry);
        }
    }
}

bool SoundDesignerModeController::SaveFixedPreset(const ValidationIssue& inIssue, bool inNotify)
{
    // A background task may be filling the reports this changes.
    if (mTaskActive.load())
    {
        SetStatus(kStatusNotice, "A task is running. Wait or cancel it");
        ShowStatus();
        return false;
    }
    bool saved = false;
    std::string newPath;
    try
    {
        // Saved first: a failed save keeps the old file and the issue.
        const std::optional<std::string> written =
            ReplacePreset(inIssue.mDisplayPath, inIssue.mPreset);
        // No path means the save failed. The reports are then left as they are and the issue can
        // be tried again.
        saved = written.has_value();
        if (saved)
        {
            newPath = *written;
            RemoveIssue(inIssue, newPath, inIssue.mPreset);
            // The browser's database and lists still refer to the old file, so they are refreshed
            // after a successful save, on the message thread.
            PresetBrowserController& browser = RequireBrowser();
            WithMessageThread(
                [&]
                {
                    browser.DeleteUnusedDatabaseEntries(true);
                    browser.UpdateSmartFilledControllers(true);
                    browser.RefreshPresetList(true, true);
                });
        }
    }
    catch (const std::exception& error)
    {
        TLOG_AT("preset", eLogError,
                "Fix of " << inIssue.mPreset.mId.mName << " failed: " << error.what());
        saved = false;
    }
    // FixAll passes false here and tells the observers once, at the end of the batch.
    if (inNotify)
        TellFixResult(saved, inIssue.mPreset.mId.mName);
    return saved;
}

void SoundDesignerModeController::TellFixResult(bool inFixed, const std::string& inName)
{
    if (inFixed)
        SetStatus(kStatusDone, "Fixed " + inName);
    else
        SetStatus(kStatusFailure, "Error when trying to fix " + inName);
    ShowStatus();
    NotifyTaskEnded();
}

bool SoundDesignerModeController::FixAndSave(ValidationIssue inIssue)
{
    // While a task runs the save refuses with its notice: nothing is corrected before it.
    if (mTaskActive.load())
        return SaveFixedPreset(inIssue, true);
    // Taken before the fix, which may rename the preset even if it fails; the message then shows
    // the name the user saw in the list.
    const std::string listedName = inIssue.mPreset.mId.mName;
    if (FixPreset(inIssue))
        return SaveFixedPreset(inIssue, true);
    TellFixResult(false, listedName);
    return false;
}

bool SoundDesignerModeController::FixAll(std::vector<ValidationIssue> inIssues)
{
    // The run state is tested as well because the loop below lets messages through, so a second
    // call could arrive while this one is still at work.
    if (mTaskActive.load() || mRunState.load() == kRunRunning)
    {
        SetStatus(kStatusNotice, "A task is running. Wait or cancel it");
        ShowStatus();
        return false;
    }
    SetStatus(kStatusDone, "Fixing...");
    mProgress.store(0.0);
    // Marks the batch as running through the run state and leaves mTaskActive alone: with that
    // set, SaveFixedPreset would refuse each save.
    mRunState.store(kRunRunning);
    ShowStatus();
    bool allFixed = true;
    bool cancelled = false;
    for (ValidationIssue& issue : inIssues)
    {
        if (mRunState.load() == kRunCancelRequested)
        {
            cancelled = true;
            break;
        }
        // An earlier fix of the same file has updated (and maybe moved) the reports' copy.
        for (size_t step = 0; step < mMovedFiles.size(); ++step)
        {
            // Follows a chain of moves: if A became B and B became C, an issue listing A arrives
            // at C in two steps. The number of steps is limited by the number of moves, so a file
            // renamed back to an earlier path can't cause an endless loop.
            const auto moved = mMovedFiles.find(issue.mDisplayPath);
            if (moved == mMovedFiles.end())
                break;
            issue.mDisplayPath = moved->second;
        }
        for (const IssueReport* report : {&mErrorReport, &mWarningReport})
            if (const auto found = report->find(issue.mCode); found != report->end())
                for (const ValidationIssue& current : found->second)
                    if (current.mDisplayPath == issue.mDisplayPath)
                    {
                        // Takes the record with the corrections made so far, so that saving this
                        // fix keeps the earlier ones.
                        issue.mPreset = current.mPreset;
                        issue.mPath = current.mPath;
                    }
        bool fixed = false;
        try
        {
            // A preset that could not be corrected isn't saved. An exception counts as a failure
            // of this one issue, and the batch goes on.
            fixed = FixPreset(issue) && SaveFixedPreset(issue, false);
        }
        catch (const std::exception& error)
        {
            TLOG_AT("preset", eLogError, "Fix failed: " << error.what());
        }
        allFixed = allFixed && fixed;
        AddProgress(1.0 / static_cast<double>(inIssues.size()));
        // Lets the message thread handle events between two fixes, so the window can repaint and a
        // cancel request can come in before the next check.
        RunMessageLoopFor(100);
    }
    // A request during the last wait counts too, so the batch ends as cancelled even if the fixes
    // were made; those already saved stay. An empty list ends below as 0 fixed presets.
    if (cancelled || mRunState.load() == kRunCancelRequested)
    {
        mProgress.store(1.0);
        SetStatus(kStatusNotice, "Fixing cancelled");
        allFixed = false;
    }
    else if (allFixed)
        SetStatus(kStatusDone, "Fixed " + std::to_string(inIssues.size()) + " Presets");
    else
        SetStatus(kStatusNotice, "Some Fixes failed");
    // Idle, not finished: the observers are told here, and finished would tell them twice or,
    // without an info bar, block every later background task.
    mRunState.store(kRunIdle);
    NotifyTaskEnded();
    return allFixed;
}
} // namespace Talvesk::JuceTalveskLib::SoundDesignManager
