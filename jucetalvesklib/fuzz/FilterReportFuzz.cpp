// Writes the parameter filter report for an arbitrary parameter name and rows: the first line of
// the input is the name, each further line a preset path whose value is made from its bytes.
// Whatever the name, the report is one file directly in the export folder, nothing else is
// written, and it reads back as its header and one "path,value" line per row.
#include "jucetalvesklib/src/debug/SoundDesignManager/FilterReport.h"
#include "testsupport/fuzz/FuzzWorkFolder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace Talvesk::JuceTalveskLib::SoundDesignManager;

namespace
{
const fs::path& WorkFolder()
{
    static const kv::fuzz::WorkFolderHolder sFolder("kv-filter-report-fuzz-");
    return sFolder.Path();
}

float ValueOf(const std::string& inLine)
{
    if (inLine.size() >= sizeof(float))
    {
        float value = 0.f;
        std::memcpy(&value, inLine.data(), sizeof value);
        return value;
    }
    return static_cast<float>(inLine.size()) / 4.f;
}

size_t CountEntries(const fs::path& inFolder)
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(inFolder))
        ++count;
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path work = WorkFolder();
    const fs::path folder = work / "export";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);

    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    std::string key;
    std::getline(input, key);
    std::vector<std::pair<std::string, float>> rows;
    std::string line;
    while (std::getline(input, line))
        rows.emplace_back(line, ValueOf(line));

    const std::string written = WriteFilterReport(folder.string(), key, rows);
    const size_t entries = CountEntries(work);
    if (written.empty())
    {
        // Only a name the system refuses (too long) leaves no report.
        if (FilterReportName(key).size() <= 255 || entries != 1)
            std::abort();
        return 0;
    }
    const fs::path report(written);
    if (report.parent_path() != folder || !fs::is_regular_file(fs::symlink_status(report)) ||
        entries != 2 || report.filename().string() != FilterReportName(key))
        std::abort();

    std::ifstream file(report);
    std::string header;
    std::getline(file, header);
    if (header != "Preset,Value")
        std::abort();
    for (const auto& [path, value] : rows)
    {
        std::string writtenLine;
        if (!std::getline(file, writtenLine) || writtenLine.rfind(path + ",", 0) != 0)
            std::abort();
        const std::string text = writtenLine.substr(path.size() + 1);
        const float read = std::strtof(text.c_str(), nullptr);
        if (std::isfinite(value) &&
            std::fabs(read - value) > 1e-5f * std::max(1.f, std::fabs(value)))
            std::abort();
        if (std::isnan(value) != std::isnan(read))
            std::abort();
    }
    if (std::getline(file, line))
        std::abort();
    return 0;
}
