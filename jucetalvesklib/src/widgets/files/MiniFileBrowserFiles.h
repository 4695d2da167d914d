#pragma once
// The file side of the mini file browser, apart from its face and menus: listing its declared
// folders, stepping through the files, finding a file by name, checking a "Save As" name and the
// target it would write, and deleting. Every path that reaches the disk from outside text (a
// slot's file name, a typed name, a preset's relative path) is confined to the folder it is
// meant for: no "..", no absolute paths, no separators in a single name. Listings are in byte
// order of the full paths (the file system keeps none), with a "Default" file first in menus.
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::BrowserFiles
{
inline constexpr size_t kMaxSaveAsNameLength = 32;
inline constexpr const char* kSaveAsCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

struct Folder
{
    // Full path with "/" separators.
    std::string mPath;
    bool mReadOnly = false;
    bool mCreateIfMissing = false;
    bool mHidden = false;
};

// Lower-case extension of a file name, dot included ("*.MID" gives ".mid"); empty without one.
std::string LowerExtension(const std::string& inName);

// The regular files directly in inFolder whose lower-case extension is in inExtensions (every
// file when empty), "Default" first, then by byte order of the full path. With inCreate a
// missing folder is created with its parents; a failed creation, a missing folder or a path
// that is no folder gives no files and the reason in outProblem.
std::vector<std::string> ListFolder(const Folder& inFolder,
                                    const std::vector<std::string>& inExtensions, bool inCreate,
                                    std::string& outProblem);

// Every file of every folder (shown or not), ordered by byte order of the full paths.
std::set<std::string> KnownFiles(const std::vector<Folder>& inFolders,
                                 const std::vector<std::string>& inExtensions);

// The file after (before) inCurrent among inKnown, wrapping round; none with fewer than 2 files.
// An unknown current file steps to the first (the last).
std::optional<std::string> StepFile(const std::set<std::string>& inKnown,
                                    const std::string& inCurrent, bool inNext);

// The first folder holding a regular file named inName. A name with a separator, "..", or an
// absolute path finds nothing.
std::optional<std::string> FindByName(const std::vector<Folder>& inFolders,
                                      const std::string& inName);

// Where "Save As" writes: the last folder that is not read-only; none when all are.
std::optional<std::string> SaveAsFolder(const std::vector<Folder>& inFolders);

// Whether a typed name may become a file name: 1..32 characters of kSaveAsCharacters, no space
// or dot at either end, no name the system reserves ("CON", "com1", ... in any case).
bool IsValidSaveAsName(const std::string& inName);
// inFolder + "/" + inName + inExtension, or none for an invalid name.
std::optional<std::string> SaveAsPath(const std::string& inFolder, const std::string& inName,
                                      const std::string& inExtension);

// What "Save As" does with a typed name.
enum class SaveAsAction
{
    // Empty or invalid name, or no writable folder: the name popup stays open.
    kKeepAsking,
    // Nothing at the path, or a file there and nothing that could ask: write it (the
    // receiver of the path decides what an existing file becomes).
    kSave,
    // A file is there and a message popup can ask.
    kAskOverwrite,
};
struct SaveAsDecision
{
    SaveAsAction mAction = SaveAsAction::kKeepAsking;
    std::string mPath;
};
SaveAsDecision DecideSaveAs(const std::vector<Folder>& inFolders, const std::string& inName,
                            const std::string& inExtension, bool inCanAsk);

// Whether inPath lies directly in one of the declared folders (a selection or save target from
// a preset or a slot must).
bool IsInDeclaredFolder(const std::vector<Folder>& inFolders, const std::string& inPath);
// Whether the current file may be deleted: it lies directly in a folder that is not read-only.
bool CanDelete(const std::vector<Folder>& inFolders, const std::string& inCurrentFile);

// Whether inPath, once made absolute and normalised (links resolved where they exist), lies
// inside inFolder.
bool IsInside(const std::string& inFolder, const std::string& inPath);

// inRelative below inRoot, normalised, with "/" separators; none for an absolute text, one that
// leaves the root, or an empty root.
std::optional<std::string> ResolveBelowRoot(const std::string& inRoot,
                                            const std::string& inRelative);

// Removes a regular file; false with the reason in outProblem when nothing was removed.
bool RemoveFile(const std::string& inPath, std::string& outProblem);
} // namespace Talvesk::JuceTalveskLib::BrowserFiles
