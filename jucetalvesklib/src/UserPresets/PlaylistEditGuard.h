#pragma once
// The playlist edits run from user actions on the message thread: a file-system or file error
// they meet is reported (logged, and a message for the user) instead of leaving that thread.
#include <exception>
#include <string>

#include "basictools/log/CLog.h"

namespace Talvesk::JuceTalveskLib::UserPresets
{
template <typename Edit>
bool RunGuardedEdit(std::string& outError, const char* inWhat, Edit&& inEdit)
{
    try
    {
        return inEdit();
    }
    catch (const std::exception& inError)
    {
        TLOG("playlists", eLogError, inWhat << " failed: " << inError.what());
        outError = std::string(inWhat) + " failed: " + inError.what();
    }
    return false;
}
} // namespace Talvesk::JuceTalveskLib::UserPresets
