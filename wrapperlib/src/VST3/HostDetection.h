#pragma once
// Which application hosts the plug-in, known two ways: by the host executable's name, matched
// against known hosts (a host kind and from it a host family), and by the name the host reports
// through IHostApplication, which identifies the maker's own wrappers.
#include <string>
#include <string_view>

namespace Talvesk::WrapperLib
{
constexpr int kHostKindCount = 48;
constexpr int kHostKindUnknown = 0;

// The host kind (0 to 47) for a host executable's full path; 0 when nothing matches.
int DetectHostType(std::string_view inHostPath);
// DetectHostType of the running executable, worked out once per process.
int GetHostType();
// The family code (0 to 11) that behaviours specific to a host family look at.
int GetHostFamily(int inHostKind);
// The display name of a kind; for kind 0 (and kinds outside the table) the file name of
// inHostPath instead.
std::string GetHostName(int inHostKind, std::string_view inHostPath);
// GetHostName for the running executable.
std::string GetHostName(int inHostKind);
// Kinds 1 to 4: the Live family.
inline bool IsAbletonLiveHost(int inHostKind) { return inHostKind >= 1 && inHostKind <= 4; }

// The wrapper tests compare the whole reported host name, case included.
bool IsVst2WrapperHostName(std::string_view inHostName);
bool IsVst3AUWrapperHostName(std::string_view inHostName);
bool IsStandaloneHostName(std::string_view inHostName);
bool IsAAXHostName(std::string_view inHostName);
// None of the four wrappers.
bool IsPlainHostName(std::string_view inHostName);
} // namespace Talvesk::WrapperLib
