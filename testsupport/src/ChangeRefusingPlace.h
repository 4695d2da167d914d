#pragma once
// A folder or a file that refuses changes while the object lives, as a machine-wide data folder,
// a backup on read-only media or a file another program holds do: for tests of what the plug-in
// does when it cannot write, rename or remove there.
#include <filesystem>
#include <string>

namespace Talvesk::Test
{
class ChangeRefusingPlace
{
public:
    enum class EKind
    {
        // Nothing in the folder can be created, renamed, written or removed: a read-only bind
        // mount of the folder onto itself where the process may mount (as root, where write
        // permissions stop nothing), else the folder's write permission taken away.
        eReadOnlyFolder,
        // The file cannot be renamed or removed (it is busy), the folder around it takes new
        // files: a bind mount of the file onto itself; only where the process may mount.
        eHeldFile,
    };
    ChangeRefusingPlace(const std::filesystem::path& inPath, EKind inKind);
    ~ChangeRefusingPlace();
    ChangeRefusingPlace(const ChangeRefusingPlace&) = delete;
    ChangeRefusingPlace& operator=(const ChangeRefusingPlace&) = delete;

    // Whether the place refuses changes; when not, Why() tells what this system lacks.
    bool IsRefusing() const { return mRefusing; }
    const std::string& Why() const { return mWhy; }
    // How the refusal was made ("read-only bind mount", "no write permission", ...).
    const std::string& How() const { return mHow; }

private:
    std::filesystem::path mPath;
    bool mMounted = false;
    bool mPermissionsTaken = false;
    std::filesystem::perms mPermissions = std::filesystem::perms::none;
    bool mRefusing = false;
    std::string mWhy;
    std::string mHow;
};
} // namespace Talvesk::Test
