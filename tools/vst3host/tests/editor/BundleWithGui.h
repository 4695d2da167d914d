#pragma once
// A copy of the built bundle whose editor is the given GUI description instead of the product's:
// a small editor with its controls at known places.
#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace Talvesk::Vst3Host
{
class BundleWithGui
{
public:
    BundleWithGui(const std::string& inFolderName, const std::string& inGui) : mDir(inFolderName)
    {
        namespace fs = std::filesystem;
        fs::copy(BuildPaths::kKelvaneBundle, Path(), fs::copy_options::recursive);
        std::ofstream(fs::path(Path()) / "Contents" / "Resources" / "kelvane_vst3_gui.xml")
            << inGui;
    }
    std::string Path() const { return (mDir.Path() / "kelvane_vst3.vst3").string(); }
    const std::filesystem::path& Folder() const { return mDir.Path(); }

private:
    ::Talvesk::Test::TempDir mDir;
};
} // namespace Talvesk::Vst3Host
