/*
 * Turns a file path into four published texts. Both inputs, the bound parameter's data and the
 * slot of an unbound formatter, meet in FormatPath, which resolves the path, drops it when it
 * cannot be used and then fires the signals. Create settles the binding before construction,
 * because the constructor either checks the parameter or registers the slot, and reads the
 * attributes before handing the formatter out. Filesystem failures come back as error codes, so
 * they lead to the fallback texts instead of an exception.
 */
#include "jucetalvesklib/src/DeclarativeUI/Actions/FilePathFormatter.h"

#include <algorithm>
#include <system_error>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/strings/PathToUtf8String.h"
#include "basictools/strings/PathUtils.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace fs = std::filesystem;

namespace
{
// Paths written on Windows use "\"; both separators resolve the same way.
fs::path Utf8StringToPath(const std::string& inText)
{
    const std::string text = ToNativeSeparators(inText);
    // Going through u8string makes the path decode the bytes as UTF-8; a plain std::string would
    // be read in the platform's narrow encoding, which breaks non-ASCII names on Windows.
    return fs::path(std::u8string(text.begin(), text.end()));
}

// Ordinary absence, which is not worth a log entry: nothing at that path, or a file standing where
// a folder is needed, as in "song.wav/x".
bool IsNotFound(const std::error_code& inError)
{
    return inError == std::errc::no_such_file_or_directory || inError == std::errc::not_a_directory;
}

void LogUnreadable(const fs::path& inPath, const std::error_code& inError)
{
    TLOG_AT("gui", eLogError,
            "[FilePathFormatter] Cannot read the path " << PathToUtf8String(inPath) << ": "
                                                        << inError.message());
}
} // namespace

FilePathFormatter::FilePathFormatter(const std::string& inTitle,
                                     DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                     const std::vector<int32_t>& inIds)
    : ISmartComponentListener(inTitle), IViewControlled(inGenerator, inIds, nullptr)
{
    if (GetParamCount() != 0)
    {
        const DeclarativeUI::IParameterController& parameter = GetParamController(-1);
        if (!parameter.HoldsData())
            THROW_EXCEPTION("[FilePathFormatter] Parameter " << parameter.GetName()
                                                             << " is not a data.");
    }
    else
        RegisterSlot<void(const std::string&)>("FormatFilePath", [this](const std::string& inPath)
                                               { FormatPath(Utf8StringToPath(inPath)); });
    RegisterSignal("FilePath", &mPathSignal);
    RegisterSignal("FileNameWithExt", &mFileNameWithExtSignal);
    RegisterSignal("FileName", &mFileNameSignal);
    RegisterSignal("ParentFolderName", &mParentFolderSignal);
}

std::unique_ptr<FilePathFormatter> FilePathFormatter::Create(const Node& inNode,
                                                             const std::string& inTitle,
                                                             DeclarativeUI::SShared& ioShared)
{
    const DeclarativeUI::ParametersAttributes parameter =
        DeclarativeUI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
    std::unique_ptr<FilePathFormatter> formatter;
    // With the id -1 the list stays empty, so the constructor takes its slot branch and needs no
    // controller generator.
    if (parameter.mId == -1)
        formatter = std::make_unique<FilePathFormatter>(inTitle, nullptr, std::vector<int32_t>{});
    else
        formatter = std::make_unique<FilePathFormatter>(inTitle, ioShared.mControllerGenerator,
                                                        std::vector<int32_t>{parameter.mId});
    formatter->ReadAttributes(inNode, ioShared);
    return formatter;
}

void FilePathFormatter::ReadAttributes(const Node& inNode, const BasicShared& inShared)
{
    const auto text = [&](const char* inName, std::string& outText)
    {
        // Testing for presence first lets an absent attribute keep the member's current text.
        if (XMLUtils::FindAttribute(inName, &inNode, nullptr) != nullptr)
            outText = inShared.GetRequiredAttribute(inName, &inNode, nullptr, {});
    };
    text("empty-path-file-name", mEmptyFileName);
    text("empty-path-parent-folder-name", mEmptyParentFolder);
    if (const auto* check = XMLUtils::FindAttribute("check-if-path-exists", &inNode, nullptr))
        mCheckExistence =
            xml_tools::GetBoolAttribute(check, inNode.name(), inShared.mDoubleConstants);
}

void FilePathFormatter::FormatPath(const fs::path& inPath)
{
    fs::path path;
    if (!inPath.empty())
    {
        std::error_code error;
        // Only the leading part that exists has its links resolved; the rest is normalised by text
        // alone, so a missing file usually passes here and is left to the existence check.
        path = fs::weakly_canonical(inPath, error);
        if (error)
        {
            if (!IsNotFound(error))
                LogUnreadable(inPath, error);
            path.clear();
        }
        else if (mCheckExistence)
        {
            // Reached only with the check on; with it off, the path of a missing file is still
            // published.
            const bool exists = fs::exists(path, error);
            if (error && !IsNotFound(error))
                LogUnreadable(inPath, error);
            if (!exists || error)
                path.clear();
        }
    }

    // A cleared path sends an empty text here and the configured fallbacks below.
    // "/music/set/song.wav" gives the whole path, "song.wav", "song" and "set".
    mPathSignal(PathToUtf8String(path));
    const fs::path fileName = path.filename();
    const std::string fileText = PathToUtf8String(fileName);
    mFileNameWithExtSignal(fileName.empty() ? mEmptyFileName : fileText);
    // stem drops only the last extension: "a.tar.gz" becomes "a.tar".
    mFileNameSignal(fileName.empty() ? mEmptyFileName : PathToUtf8String(fileName.stem()));
    const fs::path parent = path.parent_path();
    mParentFolderSignal(parent.empty() ? mEmptyParentFolder : PathToUtf8String(parent.filename()));
}

void FilePathFormatter::FormatBoundParameter()
{
    if (GetParamCount() == 0)
        return;
    const DeclarativeUI::IParameterController& parameter = GetParamController(-1);
    const DeclarativeUI::ParamDataBlock data = parameter.GetData();
    // A null block counts as an empty path. Without a NUL, find gives npos and min keeps the full
    // length; "/a.b" followed by four NULs is cut from 8 to 4.
    std::string text = data.first != nullptr ? parameter.GetDataAsString() : std::string();
    // A data block keeps its size: the path ends at its first NUL.
    text.resize(std::min(text.size(), text.find('\0')));
    FormatPath(Utf8StringToPath(text));
}

void FilePathFormatter::onAllGUILoaded()
{
    FormatBoundParameter();
}

// The id is ignored because the value is read again from the one bound parameter.
void FilePathFormatter::UpdateViewFromModel(int32_t)
{
    FormatBoundParameter();
}
} // namespace Talvesk::JuceTalveskLib
