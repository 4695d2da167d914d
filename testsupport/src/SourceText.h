#pragma once
// The text of a file in the source tree, for tests that build from description files.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/src/TempDir.h"

namespace Talvesk::Test
{
// The whole text of inRelative below the source folder; empty when it cannot be read.
inline std::string ReadSourceText(const std::filesystem::path& inRelative)
{
    std::ifstream in(SourceDir() / inRelative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace Talvesk::Test
