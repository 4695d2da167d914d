#pragma once
// "AccessibilityState.txt" in the maker's data root: "1" when screen-reader announcements are
// on, shared by every product of the maker. The user may have put anything at that path; the
// reader never blocks or reads without bound, and the writer never replaces what the user put
// there by a file of its own (see Files::ResolveWriteTarget).
#include <string>

namespace Talvesk::WrapperLib
{
enum class AccessibilityFileState
{
    eOff,
    eOn,
    eMissing,  // no file yet: the current setting is written
    eUnusable, // something that cannot be read is there: it is left as it is
};

// The first line decides: "1" is on, anything else off.
AccessibilityFileState ReadAccessibilityStateFile(const std::string& inPath);

// Writes "1" or "0" by the atomic replace; a link is followed only to a regular file inside
// inDataRoot, and a file that cannot be read is kept. False (logged once) when nothing was
// written.
bool WriteAccessibilityStateFile(const std::string& inPath, bool inOn,
                                 const std::string& inDataRoot);
} // namespace Talvesk::WrapperLib
