#pragma once
// Where a processor library of the instrument description lies on this system. The description
// names the Windows file ("libpath64\libname.dll"); here the file is "lib<libname>.so", looked
// for beside the plug-in binary, then in the maker's shared-libraries folder, and never in the
// current working directory.
#include <optional>
#include <string>

namespace Talvesk
{
class Resources;
}

namespace Talvesk::WrapperLib
{
// "x64\kelvaneProcessor.dll" -> "libkelvaneProcessor.so": the last path component without its
// extension, with "lib" and ".so" around it. Empty for a text without a file name.
std::string ToProcessorLibraryFileName(const std::string& inDescriptionType);

// Full path of inFileName (a bare file name) in the first of inModuleFolder and the shared
// libraries folder that holds it; empty when neither does. inModuleFolder defaults to the
// folder of the binary that holds this code.
std::optional<std::string> FindProcessorLibrary(const std::string& inFileName);
std::optional<std::string> FindProcessorLibrary(const std::string& inFileName,
                                                const std::string& inModuleFolder,
                                                const Resources& inResources);
} // namespace Talvesk::WrapperLib
