#pragma once
// How the slider elements read a number from the start of an attribute's text.
#include <string>

namespace Talvesk::JuceTalveskLib
{
// Leading blanks skipped, reading stops where the number ends, 0 when there is none.
double LeadingReal(const std::string& inText);
} // namespace Talvesk::JuceTalveskLib
