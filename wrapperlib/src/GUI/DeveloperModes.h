#pragma once
// Developer switches of the editor: a mode is on while its marker file
// "<data folder>/Talvesk/<mode>mode.txt" is a regular file (through links; told from its status,
// the file is never opened), and the log activation key restarts the logger into a file of the
// log folder.
#include <functional>
#include <string>

namespace Talvesk::WrapperLib
{
// The modes the editor and the browser look at.
inline constexpr const char* kDeveloperModeDebug = "debug";
inline constexpr const char* kDeveloperModeTutoEditor = "tutoeditor";
inline constexpr const char* kDeveloperModeNks2 = "nks2";

// The marker path of inMode below inDataFolder (the common application-data folder).
std::string GetDeveloperModeMarkerPath(const std::string& inDataFolder, const std::string& inMode);
// Whether the marker of inMode is a regular file, below the common data folder; anything else
// there (a folder, FIFO, device) leaves the mode off, logged.
bool IsDeveloperModeEnabled(const std::string& inMode);
bool IsDeveloperModeEnabled(const std::string& inMode, const std::string& inDataFolder);

// "<data folder>/Talvesk/Logs": where the activated log goes (never the host's working folder,
// never the read-only bundle). Empty when there is no data folder.
std::string GetLogFolder();

// Restarts the logger from "<desktop>/sdk.log.conf" (its defaults when that file is missing)
// with the output file "<log folder>/<inProductFullName>_Log.txt", logs the activation and
// gives inShowMessage the confirmation text when it is set. False when no log folder exists
// or can be made (the logger is then left as it was).
bool ActivateLogs(const std::string& inProductFullName,
                  const std::function<void(const std::string&)>& inShowMessage);
} // namespace Talvesk::WrapperLib
