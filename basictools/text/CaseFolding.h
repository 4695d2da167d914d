#pragma once
// Comparison of UTF-8 names without letter case, the same in every process locale. Unicode's
// default full case folding ("Straße" matches "STRASSE", the Kelvin sign matches "k"); ill-formed
// bytes are kept and compared as they are. Plain ASCII needs no library; other text is folded by
// ICU, loaded by name on the first such comparison so that no instance pays for loading it.
#include <optional>
#include <string>
#include <string_view>

namespace Talvesk
{
// The folded text; nullopt when ICU is not available (logged once).
std::optional<std::string> FoldCaseUtf8(std::string_view inText);
// True when both fold to the same text. Without ICU only ASCII letters are folded.
bool EqualIgnoringCaseUtf8(std::string_view inA, std::string_view inB);
} // namespace Talvesk
