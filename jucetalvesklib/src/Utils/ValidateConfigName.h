#pragma once
// The check a dialog runs on a name the user typed before accepting it. Names become file and
// folder names, so only a small portable set of characters passes.
#include <string>

namespace Talvesk::JuceTalveskLib
{
// True when the name is acceptable; otherwise outMessage says why (left untouched on true).
bool ValidateConfigName(const std::string& inName, int inMaxLength, std::string& outMessage);
} // namespace Talvesk::JuceTalveskLib
