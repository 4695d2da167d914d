#pragma once
// Checks that a path exists with exactly the letter case written. Files are found
// case-sensitively here, so a reference written in another case than the file on disk would
// simply be missing; the check names the file that was meant instead. Each path is walked once
// until the checker is reset or switched off.
#include <string>
#include <unordered_set>

namespace Talvesk::JuceTalveskLib
{
class CaseChecker
{
public:
    virtual ~CaseChecker() = default;
    // Does nothing while off or for a path already checked; else walks the path (may throw
    // CException) and remembers it.
    void Check(const std::string& inPath);
    // Forgets the checked paths.
    virtual void Reset();

    // Switching off also forgets the checked paths.
    void SetCaseCheckEnabled(bool inOn);
    bool IsCaseCheckEnabled() const { return mCaseCheck; }
    void ClearCaseCheckCache() { mCheckedPaths.clear(); }

    // The walk: every component of the absolute path must be an entry of its folder with the
    // same case. None matching throws "Internal error: path doesn't exist: <path>"; another case
    // logs and throws "Path <path> doesn't have the right case: expected <found>".
    static void CheckPathCase(const std::string& inPath);

private:
    bool mCaseCheck = false;
    std::unordered_set<std::string> mCheckedPaths;
};
} // namespace Talvesk::JuceTalveskLib
