#include "jucetalvesklib/src/widgets/keyboards/VelocityCurveFiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include <rapidxml/rapidxml.hpp>

#include "basictools/files/ReplaceFile.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace fs = std::filesystem;

namespace
{
std::string VelocityCurveSixDecimals(float inValue)
{
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof(text), inValue, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

// Leading blanks skipped, the longest leading number read, the rest ignored, as the standard
// conversion does, but in the C locale.
float ParseFloat(std::string_view inText)
{
    size_t start = 0;
    while (start < inText.size() && std::isspace(static_cast<unsigned char>(inText[start])) != 0)
        ++start;
    if (start < inText.size() && inText[start] == '+')
        ++start;
    float value = 0.0f;
    const auto result =
        std::from_chars(inText.data() + start, inText.data() + inText.size(), value);
    if (result.ec == std::errc::invalid_argument)
        throw std::invalid_argument("invalid stof argument");
    if (result.ec == std::errc::result_out_of_range)
        throw std::out_of_range("stof argument out of range");
    return value;
}

std::vector<fs::path> SortedFiles(const fs::path& inFolder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(inFolder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            files.push_back(it->path());
    std::sort(files.begin(), files.end(),
              [](const fs::path& inA, const fs::path& inB)
              { return inA.filename().string() < inB.filename().string(); });
    return files;
}

bool IsFolder(const fs::path& inPath)
{
    std::error_code error;
    return fs::is_directory(inPath, error);
}
} // namespace

std::string FormatVelocityCurve(const CurvePoints& inPoints)
{
    rapidxml::xml_document<char> document;
    rapidxml::xml_node<char>* root = xml_tools::CreateDocumentWithRootNode(&document);
    for (const auto& [x, y] : inPoints)
    {
        rapidxml::xml_node<char>* point =
            xml_tools::AppendNode(document, "velocity-curve-point", root);
        xml_tools::AppendAttribute(document, point, "x", VelocityCurveSixDecimals(x));
        xml_tools::AppendAttribute(document, point, "y", VelocityCurveSixDecimals(y));
    }
    return xml_tools::NodeToString(&document);
}

VelocityMenuChoice DecodeVelocityCurveChoice(int32_t inId, size_t inCurveCount)
{
    if (inId >= 1 && static_cast<size_t>(inId) <= inCurveCount)
        return {VelocityMenuChoice::Kind::kLoad, static_cast<size_t>(inId - 1)};
    if (inId >= 1 && static_cast<size_t>(inId) == inCurveCount + 1)
        return {VelocityMenuChoice::Kind::kSave, 0};
    return {};
}

bool IsDeleteZone(float inX, int inWidth)
{
    return static_cast<float>(std::lround(inX)) > 0.93f * static_cast<float>(inWidth);
}

VelocityCurveFiles::VelocityCurveFiles(fs::path inFactoryFolder, fs::path inUserFolder)
    : mFactoryFolder(std::move(inFactoryFolder)), mUserFolder(std::move(inUserFolder))
{
}

VelocityCurveFiles VelocityCurveFiles::ForProduct()
{
    Resources* resources = Resources::GetInstance();
    resources->EnsureInitialized();
    const fs::path factory = fs::path(resources->GetResourcesFolder()) / "vel_profiles" / "Factory";
    // The installed bundle is read-only: user curves live under the data root.
    const fs::path user = fs::path(resources->GetProgramDataPath()) / "Talvesk" /
                          resources->GetProductName() / "vel_profiles" / "User";
    return VelocityCurveFiles(factory, user);
}

std::vector<VelocityCurveEntry> VelocityCurveFiles::Scan() const
{
    std::vector<VelocityCurveEntry> entries;
    if (!IsFolder(mFactoryFolder))
        return entries;
    for (const auto& [folder, user] :
         {std::pair{mFactoryFolder, false}, std::pair{mUserFolder, true}})
        for (const fs::path& file : SortedFiles(folder))
            if (file.extension() == kSuffix)
                entries.push_back({file.stem().string(), user, file});
    return entries;
}

std::string VelocityCurveFiles::CheckName(const std::string& inName)
{
    if (const int32_t code = ValidateName(inName); code != 0)
        return GetNameValidationErrorMessage(code, "Velocity curve");
    if (inName.find('/') != std::string::npos || inName.find('\\') != std::string::npos ||
        inName.find("..") != std::string::npos || !IsSingleFileNameComponent(inName))
        return "A velocity curve name cannot hold \"/\", \"\\\" or \"..\"";
    if (inName.size() > kMaxNameLength)
        return "A velocity curve name holds at most 32 characters";
    return {};
}

bool VelocityCurveFiles::Save(const std::string& inName, const CurvePoints& inPoints,
                              std::string& outError) const
{
    outError = CheckName(inName);
    if (!outError.empty())
        return false;
    std::error_code error;
    fs::create_directories(mUserFolder, error);
    const fs::path path = mUserFolder / (inName + kSuffix);
    if (Files::ReplaceFile(path, FormatVelocityCurve(inPoints)) != Files::ReplaceResult::eReplaced)
    {
        TLOG_AT("midi", eLogError, " Failed to save midi config pref on file " << path.string());
        outError = "The velocity curve could not be saved";
        return false;
    }
    return true;
}

bool VelocityCurveFiles::DeleteUserCurve(const std::string& inName) const
{
    for (const VelocityCurveEntry& entry : Scan())
        if (entry.mUser && entry.mName == inName)
        {
            std::error_code error;
            return fs::remove(entry.mPath, error);
        }
    return false;
}

std::optional<CurvePoints> VelocityCurveFiles::Load(const VelocityCurveEntry& inEntry,
                                                    size_t inMaxPoints,
                                                    LoadFailure* outFailure) const
{
    LoadFailure ignored = LoadFailure::kNone;
    LoadFailure& failure = outFailure != nullptr ? *outFailure : ignored;
    failure = LoadFailure::kIgnored;
    const std::string path = inEntry.mPath.string();
    try
    {
        xml_tools::Document document;
        std::string text;
        const xml_tools::Node* root = xml_tools::LoadXMLRootNode(path, document, text);
        if (root == nullptr)
        {
            TLOG_AT("midi", eLogError,
                    " Error on opening XML file : filename_plug_prefmidi = " << path);
            return std::nullopt;
        }
        CurvePoints points;
        for (const xml_tools::Node* point = root->first_node("velocity-curve-point");
             point != nullptr; point = point->next_sibling("velocity-curve-point"))
        {
            const auto* x = point->first_attribute("x");
            const auto* y = point->first_attribute("y");
            if (x == nullptr || y == nullptr)
                return std::nullopt;
            points.emplace_back(ParseFloat({x->value(), x->value_size()}),
                                ParseFloat({y->value(), y->value_size()}));
        }
        if (points.size() > inMaxPoints)
            throw std::length_error("Velocity curve editor - Trying to load too many points");
        for (auto& [x, y] : points)
        {
            x = std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f);
            y = std::isnan(y) ? 0.0f : std::clamp(y, 0.0f, 1.0f);
        }
        failure = LoadFailure::kNone;
        return points;
    }
    catch (const std::exception& inError)
    {
        failure = LoadFailure::kError;
        TLOG_AT("description", eLogError,
                "[XML] Error on parse midi config file " << path << " : " << inError.what());
    }
    return std::nullopt;
}
} // namespace Talvesk::JuceTalveskLib::Widgets
