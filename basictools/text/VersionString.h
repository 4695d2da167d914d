#pragma once
// Dotted version texts ("1.3.5") read into comparable triples.
#include <compare>
#include <cstdint>
#include <string_view>

namespace Talvesk
{
struct VersionTriple
{
    int32_t mMajor = 0;
    int32_t mMinor = 0;
    int32_t mPatch = 0;

    friend auto operator<=>(const VersionTriple&, const VersionTriple&) = default;
};

// Never fails: missing or unreadable tokens read as 0. "1.2.3-beta" gives 1.2.3, "2" 2.0.0 and
// "1..4" 1.4.0; an empty text and more than three tokens are logged as notices in "common".
VersionTriple ParseVersion(std::string_view inText);
bool VersionLessOrEqual(const VersionTriple& inA, const VersionTriple& inB);
// Whether the text's version is at least inVersion.
bool TextVersionAtLeast(std::string_view inText, const VersionTriple& inVersion);
} // namespace Talvesk
