/*
 * Gives a test a randomly named scratch folder that lives as long as its object, and finds the
 * source tree through an environment variable or else the working directory.
 */
#include "testsupport/src/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace Talvesk::Test
{
TempDir::TempDir(const std::string& inPrefix)
{
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        fs::path candidate = fs::temp_directory_path() / (inPrefix + "-" + std::to_string(rd()));
        std::error_code ec;
        // False when the name already exists, so a folder this object did not make is never
        // adopted and later deleted.
        if (fs::create_directory(candidate, ec))
        {
            mPath = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(mPath, ec);
}

fs::path TempDir::WriteFile(const std::string& inRelative, const std::string& inContent) const
{
    fs::path p = mPath / inRelative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << inContent;
    return p;
}

fs::path SourceDir()
{
    if (const char* dir = std::getenv("TALVESK_TEST_SOURCE_DIR"))
        return dir;
    return fs::current_path();
}
} // namespace Talvesk::Test
