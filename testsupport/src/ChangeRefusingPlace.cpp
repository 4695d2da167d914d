/*
 * Mounts the path onto itself so that the kernel refuses changes, and for a folder falls back to
 * removing write permission when the bind mount fails. The constructor notes each step that took
 * effect, and the destructor undoes just those. A failed mount is told through mWhy.
 */
#include "testsupport/src/ChangeRefusingPlace.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace Talvesk::Test
{
namespace fs = std::filesystem;

ChangeRefusingPlace::ChangeRefusingPlace(const fs::path& inPath, EKind inKind) : mPath(inPath)
{
    const std::string path = mPath.string();
    if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0)
    {
        // Set before the remount is tried, so that the destructor unmounts even when the remount
        // fails.
        mMounted = true;
        if (inKind == EKind::eHeldFile)
        {
            mRefusing = true;
            mHow = "bind mount of the file onto itself";
            return;
        }
        // Linux ignores MS_RDONLY in the call that creates a bind mount, so read-only takes this
        // second call.
        if (::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) ==
            0)
        {
            mRefusing = true;
            mHow = "read-only bind mount";
            return;
        }
        mWhy = std::string("read-only remount: ") + std::strerror(errno);
        return;
    }
    mWhy = std::string("bind mount: ") + std::strerror(errno);
    // Without mounts, permissions: they stop every user but root.
    if (inKind != EKind::eReadOnlyFolder || ::geteuid() == 0)
        return;
    std::error_code error;
    mPermissions = fs::status(mPath, error).permissions();
    fs::permissions(mPath,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, error);
    if (error)
        return;
    mPermissionsTaken = true;
    mRefusing = true;
    mHow = "no write permission";
}

ChangeRefusingPlace::~ChangeRefusingPlace()
{
    // MNT_DETACH lets the unmount succeed while a file there is still open.
    if (mMounted)
        ::umount2(mPath.string().c_str(), MNT_DETACH);
    if (mPermissionsTaken)
    {
        std::error_code error;
        fs::permissions(mPath, mPermissions, fs::perm_options::replace, error);
    }
}
} // namespace Talvesk::Test
