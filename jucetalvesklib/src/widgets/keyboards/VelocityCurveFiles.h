#pragma once
// The stored velocity curves (".vel" files): factory curves shipped in the read-only resources
// and user curves under the data root. A file is a small XML document, one
// "velocity-curve-point" per point with x and y normalised (six decimals, whatever the
// process's locale). User files are written whole or not at all. Folders are listed in byte
// order of names, so the menu does not depend on the file system's order.
// Message thread only.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::JuceTalveskLib::Widgets
{
using CurvePoints = std::vector<std::pair<float, float>>;

struct VelocityCurveEntry
{
    std::string mName;
    bool mUser = false;
    std::filesystem::path mPath;
};

// The whole file text for the points.
std::string FormatVelocityCurve(const CurvePoints& inPoints);

class VelocityCurveFiles
{
public:
    static constexpr const char* kSuffix = ".vel";
    // The longest name the save dialog takes.
    static constexpr size_t kMaxNameLength = 32;

    VelocityCurveFiles(std::filesystem::path inFactoryFolder, std::filesystem::path inUserFolder);
    // The product's folders: "vel_profiles/Factory" in the resources folder and
    // "Talvesk/<product>/vel_profiles/User" under the common application-data folder.
    static VelocityCurveFiles ForProduct();

    // Factory curves, then user curves, each folder in byte order of names. Without a factory
    // folder nothing is listed.
    std::vector<VelocityCurveEntry> Scan() const;

    // Empty when the name is fit for a file of the user folder, else the reason.
    static std::string CheckName(const std::string& inName);
    // Writes the user curve (replacing one of that name); false with outError set on failure.
    bool Save(const std::string& inName, const CurvePoints& inPoints, std::string& outError) const;
    // Removes the user curve of that name when the user folder lists it; factory curves and
    // names the folder does not list are never touched.
    bool DeleteUserCurve(const std::string& inName) const;
    // Why a curve was not loaded: ignored (a file that cannot be read, has no "rootnode" or a
    // point without x or y) or refused with an error (a parse or number error, too many points).
    enum class LoadFailure
    {
        kNone,
        kIgnored,
        kError
    };
    // The points of a listed curve; none when the file cannot be read, has no "rootnode", a
    // point lacks x or y, or holds more than inMaxPoints points (each failure but the missing
    // coordinate is logged). Coordinates are clamped to 0..1.
    std::optional<CurvePoints> Load(const VelocityCurveEntry& inEntry, size_t inMaxPoints,
                                    LoadFailure* outFailure = nullptr) const;

    const std::filesystem::path& GetFactoryFolder() const { return mFactoryFolder; }
    const std::filesystem::path& GetUserFolder() const { return mUserFolder; }

private:
    std::filesystem::path mFactoryFolder;
    std::filesystem::path mUserFolder;
};

// What a choice of that menu asks for.
struct VelocityMenuChoice
{
    enum class Kind
    {
        kNothing,
        kLoad,
        kSave
    };
    Kind mKind = Kind::kNothing;
    // The curve to load.
    size_t mCurve = 0;
};
VelocityMenuChoice DecodeVelocityCurveChoice(int32_t inId, size_t inCurveCount);

// A press on a user curve's menu line at x deletes it when beyond 93 % of the line's width.
bool IsDeleteZone(float inX, int inWidth);
} // namespace Talvesk::JuceTalveskLib::Widgets
