/*
 * Turns the library name of an instrument description into a shared-object file name and looks for
 * that file in two folders, beside the running binary first and in the shared-libraries folder
 * second. The one-argument search only supplies the module folder and the resources to the
 * three-argument one. A file that is not found, and a folder lookup that throws a std::exception,
 * both end as an empty optional.
 */
#include "wrapperlib/src/TalveskProcessor/ProcessorLibraryLocator.h"

#include "basictools/log/CLog.h"
#include "basictools/modules/ModulePath.h"
#include "basictools/resources/Resources.h"
#include "basictools/strings/PathUtils.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace Talvesk::WrapperLib
{
namespace
{
bool IsRegularFile(const std::string& inPath)
{
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_regular_file(inPath, error);
}
} // namespace

std::string ToProcessorLibraryFileName(const std::string& inDescriptionType)
{
    const std::string base = RemoveExtension(GetFileName(inDescriptionType));
    if (base.empty())
        return {};
    return "lib" + base + ".so";
}

std::optional<std::string> FindProcessorLibrary(const std::string& inFileName)
{
    return FindProcessorLibrary(inFileName, GetParentFolder(GetModulePath()),
                                *Resources::GetInstance());
}

std::optional<std::string> FindProcessorLibrary(const std::string& inFileName,
                                                const std::string& inModuleFolder,
                                                const Resources& inResources)
{
    // A name with a folder in it could step out of the folders searched.
    if (inFileName.empty() || GetFileName(inFileName) != inFileName || inFileName == "." ||
        inFileName == "..")
        return std::nullopt;

    // A relative folder would be resolved against the working directory, so it is skipped.
    if (IsAbsolutePath(inModuleFolder))
    {
        const std::string beside = inModuleFolder + "/" + inFileName;
        if (IsRegularFile(beside))
            return beside;
    }
    try
    {
        const std::string shared =
            FindSharedLibraryFolder(RemoveExtension(inFileName), inResources) + "/" + inFileName;
        if (IsAbsolutePath(shared) && IsRegularFile(shared))
            return shared;
    }
    catch (const std::exception& inError)
    {
        TLOG("process", eLogInfo, inError.what());
    }
    return std::nullopt;
}
} // namespace Talvesk::WrapperLib
