#pragma once
// What a careless user or a broken tool may leave where the plug-in expects one of its files:
// each kind made at a path, for tests of every file the plug-in reads.
#include <filesystem>
#include <string>
#include <vector>

namespace Talvesk::Test
{
enum class FileKind
{
    eRegular, // the given valid content
    eEmpty,
    eGarbage, // bytes that are no text of any format
    eHuge,    // 300 MB, sparse: costs no disk
    eDirectory,
    eFifo,       // opening it for reading waits for a writer
    eLinkToZero, // a link to /dev/zero, which never ends
    eDanglingLink,
    eUnreadable, // mode 000
};

std::vector<FileKind> AllFileKinds();
const char* FileKindName(FileKind inKind);

// Makes inKind at inPath (parent folders created); inContent is the eRegular file's text.
void MakeFileOfKind(const std::filesystem::path& inPath, FileKind inKind,
                    const std::string& inContent);

// Whether the process may read files whatever their mode (root): eUnreadable is then readable.
bool ReadsEveryFile();

// Whether inPath still holds what MakeFileOfKind made there (for eRegular: a regular file; for
// the others also their content, size, kind or link target). outWhat tells what differs.
bool StillHolds(const std::filesystem::path& inPath, FileKind inKind, std::string& outWhat);

// The bytes eGarbage writes.
std::string GarbageBytes();

// A link inFolder / inName to a folder below inFolder whose own path is longer than the system
// resolves in one path: the kernel follows a path through the link, resolving it ends with "File
// name too long". The number of folders between inFolder and the link's target, so that the
// link followed by that many ".." is inFolder again, as the kernel walks it.
size_t MakeLinkPastPathLimit(const std::filesystem::path& inFolder, const std::string& inName);
} // namespace Talvesk::Test
