#pragma once
// The text of a file in the source tree, for tests that build from description files.
#include <filesystem>
#include <string>

#include "basictools/xml/ReadFile.h"
#include "testsupport/src/TempDir.h"

namespace Talvesk::Test
{
// The whole text of inRelative below the source folder; empty when it cannot be read.
inline std::string ReadSourceText(const std::filesystem::path& inRelative)
{
    return ReadFileToString((SourceDir() / inRelative).string());
}
} // namespace Talvesk::Test
