/*
 * Loads and stores a one-character on/off setting. The reader looks at the start of the file and
 * sorts what it finds into four states, keeping "nothing there" apart from "there but not
 * readable". The writer makes its own checks of the target before it replaces anything, so it does
 * not rely on a read having come first.
 */
#include "wrapperlib/src/VST3/AccessibilityStateFile.h"

#include "basictools/files/ReplaceFile.h"
#include "basictools/files/WriteTarget.h"
#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "wrapperlib/src/LogCategories.h"

#include <filesystem>
#include <system_error>

namespace Talvesk::WrapperLib
{
namespace
{
using LogCategories::kInitCategory;
// The file holds one character; a longer first line is not "1" either way.
constexpr size_t kReadBound = 64;
} // namespace

AccessibilityFileState ReadAccessibilityStateFile(const std::string& inPath)
{
    if (inPath.empty())
        return AccessibilityFileState::eMissing;
    std::string text;
    const Platform::FileReadStatus status =
        Platform::ReadRegularFileStart(inPath, kReadBound, text);
    if (status == Platform::FileReadStatus::eMissing)
    {
        std::error_code error;
        // A dangling link is the user's, not a missing file.
        if (!std::filesystem::is_symlink(inPath, error))
            return AccessibilityFileState::eMissing;
    }
    // Reported by the write that follows, which keeps it.
    if (status != Platform::FileReadStatus::eRead)
        return AccessibilityFileState::eUnusable;
    // Without a line feed, find gives npos and the whole text is the line. So "1\n" is on, while
    // "10" or an empty file is logged and read as off.
    const std::string line = text.substr(0, text.find('\n'));
    if (line != "1" && line != "0")
        TLOG(kInitCategory, eLogWarning,
             "accessibility state neither \"0\" nor \"1\", read as off: " << inPath);
    return line == "1" ? AccessibilityFileState::eOn : AccessibilityFileState::eOff;
}

bool WriteAccessibilityStateFile(const std::string& inPath, bool inOn,
                                 const std::string& inDataRoot)
{
    if (inPath.empty())
        return false;
    std::string reason;
    auto target = Files::ResolveWriteTarget(inPath, inDataRoot, reason);
    std::error_code error;
    // A target that does not exist yet passes, since the write creates it. Resetting target sends
    // this refusal through the same log and return as one from ResolveWriteTarget.
    if (target && std::filesystem::exists(*target, error) &&
        !Platform::IsReadableRegularFile(target->string()))
    {
        reason = "a file that cannot be read";
        target.reset();
    }
    if (!target)
    {
        TLOG(kInitCategory, eLogWarning,
             "accessibility state not written, the user's file is kept: " << inPath << " is "
                                                                          << reason);
        return false;
    }
    // The outcome is not looked at here; the replace below decides what is returned.
    std::filesystem::create_directories(target->parent_path(), error);
    if (Files::ReplaceFile(*target, inOn ? "1" : "0") != Files::ReplaceResult::eReplaced)
    {
        TLOG(kInitCategory, eLogWarning, "could not write " << inPath);
        return false;
    }
    return true;
}
} // namespace Talvesk::WrapperLib
