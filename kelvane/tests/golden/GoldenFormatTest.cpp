// Golden files of the saved formats: a state chunk the plug-in saved and a preset file of the
// factory library, each with the values it held when it was made ("<file>.values": the preset's
// name and bank, then "param <value> <name>" lines, those whose value differs from a fresh
// instance's first). Every later build must read them to the same values; a renamed key or a
// changed field order must not pass unnoticed. Parameters added to the description later keep
// their defaults and are not compared.
//
// KV_WRITE_GOLDEN=1 writes the files anew from this build (never needed for a format that
// stays as it is).
#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "kelvane/tests/ControllerTestRig.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/DescriptionHostIds.h"
#include "wrapperlib/src/Presets/PresetManager.h"

#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace fs = std::filesystem;
using namespace Steinberg;

const fs::path kGoldenFolder = fs::path(BuildPaths::kPresetSources) / ".." / "tests" / "golden";
const char* const kGoldenStateFile = "state-chunk.txt";
const char* const kGoldenPresetFile = "preset-file.txt";
// The factory preset that becomes the golden preset file, and the one whose state is saved.
const char* const kPresetSource = "Kelvane V/Factory/Leads/Cross Mod Lead";
const char* const kStateSource = "Kelvane V/Factory/Pads";

struct Expected
{
    std::string mName;
    std::string mPack;
    std::vector<std::pair<std::string, double>> mValues;
};

std::string ReadBytes(const fs::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

Expected ReadExpected(const fs::path& inPath)
{
    Expected expected;
    std::ifstream file(inPath);
    std::string line;
    while (std::getline(file, line))
    {
        if (line.rfind("name ", 0) == 0)
            expected.mName = line.substr(5);
        else if (line.rfind("pack ", 0) == 0)
            expected.mPack = line.substr(5);
        else if (line.rfind("param ", 0) == 0)
        {
            std::istringstream fields(line.substr(6));
            double value = 0.0;
            fields >> value;
            std::string name;
            std::getline(fields >> std::ws, name);
            expected.mValues.emplace_back(name, value);
        }
    }
    return expected;
}

// The parameters the description declares but keeps out of states and presets.
std::set<std::string> UnsavedDescriptionNames()
{
    std::set<std::string> names;
    std::ifstream file(std::string(BuildPaths::kKelvaneBundle) +
                       "/Contents/Resources/kelvane_vst3.xml");
    for (std::string line; std::getline(file, line);)
    {
        const std::string open = "<param name=\"";
        const size_t at = line.find(open);
        if (at == std::string::npos || line.find("savedinstate=\"false\"") == std::string::npos)
            continue;
        const size_t begin = at + open.size();
        names.insert(line.substr(begin, line.find('"', begin) - begin));
    }
    return names;
}

enum class Route
{
    kHostState,  // setState, as a host restores a project
    kPresetFile, // the preset manager loads the file
};

// What differs between the expectation and a fresh instance that read inBytes: empty when
// nothing does.
std::string Mismatch(const std::string& inBytes, Route inRoute, const Expected& inExpected)
{
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    if (inRoute == Route::kHostState)
    {
        MemoryStream stream(const_cast<char*>(inBytes.data()), static_cast<TSize>(inBytes.size()));
        stream.addRef(); // on the stack: never deleted by a release
        if (controller->setState(&stream) != kResultOk)
            return "state refused";
    }
    else
    {
        // A preset file's name and bank are those of its path.
        const fs::path file = rig.DataRoot() / inExpected.mPack / inExpected.mName;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << inBytes;
        if (!controller->GetPresetManagerObject()->LoadPresetFileNow(file.string()))
            return "preset file refused";
    }
    std::string found;
    const auto& current = controller->GetPresetManagerObject()->GetCurrentPreset().mId;
    if (current.mName != inExpected.mName || current.mPack != inExpected.mPack)
        found += "identity " + current.mName + "/" + current.mPack + "; ";
    const auto hostIds = ::Talvesk::Test::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle);
    const std::set<std::string> unsaved = UnsavedDescriptionNames();
    for (const auto& [name, value] : inExpected.mValues)
    {
        const auto id = hostIds.find(name);
        // A parameter its module now sets itself was saved by older builds: it is read and
        // left to the module.
        if (id == hostIds.end() && unsaved.contains(name))
            continue;
        if (id == hostIds.end())
            found += name + " not in the description; ";
        else if (std::abs(controller->getParamNormalized(id->second) - value) > 1e-6)
            found +=
                name + " = " + std::to_string(controller->getParamNormalized(id->second)) + "; ";
    }
    EXPECT_EQ(controller->terminate(), kResultOk);
    return found;
}

// Writes the golden file and its values from this build.
void WriteGolden(const std::string& inBytes, Route inRoute, const fs::path& inFile)
{
    std::ofstream(kGoldenFolder / inFile, std::ios::binary) << inBytes;
    JuceTalveskLib::PresetData record;
    JuceTalveskLib::ReadPresetArchive(inBytes, record);
    const auto hostIds = ::Talvesk::Test::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle);

    ControllerTestRig rig;
    std::vector<std::pair<std::string, double>> fresh;
    {
        auto controller = rig.MakeInitializedController();
        for (const auto& [name, value] : record.mParamValues)
            if (const auto id = hostIds.find(name); id != hostIds.end())
                fresh.emplace_back(name, controller->getParamNormalized(id->second));
        controller->terminate();
    }
    // Values as this build reads them.
    auto controller = rig.MakeInitializedController();
    if (inRoute == Route::kHostState)
    {
        MemoryStream stream(const_cast<char*>(inBytes.data()), static_cast<TSize>(inBytes.size()));
        stream.addRef();
        ASSERT_EQ(controller->setState(&stream), kResultOk);
    }
    else
        ASSERT_TRUE(controller->GetPresetManagerObject()->LoadPresetFileNow(
            (kGoldenFolder / inFile).string()));
    std::ofstream values(kGoldenFolder / (inFile.string() + ".values"));
    values << "name " << record.mId.mName << "\npack " << record.mId.mPack << "\n";
    values.precision(9);
    for (const bool changed : {true, false})
        for (const auto& [name, freshValue] : fresh)
        {
            const double value = controller->getParamNormalized(hostIds.at(name));
            if ((std::abs(value - freshValue) > 1e-6) == changed)
                values << "param " << value << " " << name << "\n";
        }
    controller->terminate();
}

struct Golden
{
    const char* mFile;
    Route mRoute;
};
const Golden kGoldens[] = {{kGoldenStateFile, Route::kHostState},
                           {kGoldenPresetFile, Route::kPresetFile}};

TEST(GoldenFormatTest, WriteOnRequest)
{
    if (std::getenv("KV_WRITE_GOLDEN") == nullptr)
        GTEST_SKIP() << "KV_WRITE_GOLDEN not set";
    const fs::path presets = BuildPaths::kKelvanePresets;
    WriteGolden(ReadBytes(presets / kPresetSource), Route::kPresetFile, kGoldenPresetFile);
    // The state a host saves after the first pad of the factory library was loaded.
    fs::path pad;
    for (const auto& entry : fs::directory_iterator(presets / kStateSource))
        if (pad.empty() || entry.path() < pad)
            pad = entry.path();
    ControllerTestRig rig;
    auto controller = rig.MakeInitializedController();
    ASSERT_TRUE(controller->GetPresetManagerObject()->LoadPresetFileNow(pad.string()));
    RecordingStream saved;
    ASSERT_EQ(controller->getState(&saved), kResultOk);
    controller->terminate();
    WriteGolden(saved.mData, Route::kHostState, kGoldenStateFile);
}

TEST(GoldenFormatTest, TodaysBuildReadsTheGoldenFilesToTheirValues)
{
    for (const Golden& golden : kGoldens)
    {
        const Expected expected =
            ReadExpected(kGoldenFolder / (std::string(golden.mFile) + ".values"));
        ASSERT_FALSE(expected.mValues.empty()) << golden.mFile;
        EXPECT_EQ(Mismatch(ReadBytes(kGoldenFolder / golden.mFile), golden.mRoute, expected), "")
            << golden.mFile;
    }
}

TEST(GoldenFormatTest, AChangedKeyOrFieldOrderIsNoticed)
{
    for (const Golden& golden : kGoldens)
    {
        const std::string bytes = ReadBytes(kGoldenFolder / golden.mFile);
        const Expected expected =
            ReadExpected(kGoldenFolder / (std::string(golden.mFile) + ".values"));
        ASSERT_FALSE(expected.mValues.empty()) << golden.mFile;

        // The first key of the values holds a value other than a fresh instance's: spelt
        // otherwise (same length), it is not applied.
        const std::string key = expected.mValues.front().first;
        const std::string field = " " + std::to_string(key.size()) + " " + key + " ";
        std::string renamed = bytes;
        const size_t at = renamed.find(field);
        ASSERT_NE(at, std::string::npos) << golden.mFile;
        renamed[at + field.size() - 2] = renamed[at + field.size() - 2] == 'x' ? 'y' : 'x';
        EXPECT_NE(Mismatch(renamed, golden.mRoute, expected), "") << golden.mFile;

        // The same entry with its value written before its key.
        const size_t valueAt = at + field.size();
        const std::string value = bytes.substr(valueAt, bytes.find(' ', valueAt) - valueAt);
        std::string swapped = bytes;
        swapped.replace(at, field.size() + value.size(),
                        " " + value + field.substr(0, field.size() - 1));
        EXPECT_NE(Mismatch(swapped, golden.mRoute, expected), "") << golden.mFile;

        // A saved state names its preset itself (a file takes the names of its path): the
        // name and bank written the other way round.
        if (golden.mRoute != Route::kHostState)
            continue;
        const auto text = [](const std::string& inText)
        { return std::to_string(inText.size()) + " " + inText + " "; };
        const std::string identity = " " + text(expected.mName) + text(expected.mPack);
        const size_t identityAt = bytes.find(identity);
        ASSERT_NE(identityAt, std::string::npos);
        std::string reversed = bytes;
        reversed.replace(identityAt, identity.size(),
                         " " + text(expected.mPack) + text(expected.mName));
        EXPECT_NE(Mismatch(reversed, golden.mRoute, expected), "");
    }
}
} // namespace
} // namespace Talvesk::Kelvane
