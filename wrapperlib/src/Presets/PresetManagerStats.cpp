// Usage statistics: an in-memory JSON document of events (how long each preset was used,
// conversions to multi presets; the newest 256 kept) and, at the end of the run, a description
// of the machine.
#include <chrono>
#include <cpuid.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>
#include <x86intrin.h>

#include <juce_core/juce_core.h>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "wrapperlib/src/Presets/IPresetController.h"
#include "wrapperlib/src/Presets/PresetManager.h"

namespace Talvesk::WrapperLib
{
namespace
{
// The newest events kept: the document lives as long as the instance.
constexpr size_t kMaxStatsEvents = 256;

std::string CpuVendor()
{
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx))
        return {};
    char vendor[13] = {};
    std::memcpy(vendor, &ebx, 4);
    std::memcpy(vendor + 4, &edx, 4);
    std::memcpy(vendor + 8, &ecx, 4);
    return vendor[0] == 0 ? std::string() : std::string(vendor, 12);
}

// Time-stamp counter ticks per millisecond over at least 81 ms, until two estimates agree.
int64_t MeasureCpuMhz()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const uint64_t ticksAtStart = __rdtsc();
    int64_t previous = -1;
    int64_t estimate = 0;
    for (;;)
    {
        const double elapsedMs =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (elapsedMs < 81.0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        estimate = static_cast<int64_t>(static_cast<double>(__rdtsc() - ticksAtStart) / elapsedMs /
                                        1000.0);
        if (elapsedMs > 500.0 || (estimate == previous && estimate > 100))
            return estimate;
        previous = estimate;
    }
}

std::string OsName()
{
    switch (juce::SystemStats::getOperatingSystemType())
    {
    case juce::SystemStats::Win2000:
        return "Windows 2000";
    case juce::SystemStats::WinXP:
        return "Windows XP";
    case juce::SystemStats::WinVista:
        return "Windows Vista";
    case juce::SystemStats::Windows7:
        return "Windows 7";
    case juce::SystemStats::Windows8_0:
        return "Windows 8.0";
    case juce::SystemStats::Windows8_1:
        return "Windows 8.1";
    case juce::SystemStats::Windows10:
        return "Windows 10";
    default:
        return "Unknown OS";
    }
}
} // namespace

void PresetManager::MergeStats(const nlohmann::json& inPatch)
{
    mStats.merge_patch(inPatch);
}

void PresetManager::AddStatsEvent(const std::string& inCategory, const std::string& inEvent,
                                  int32_t inRev)
{
    AddStatsEventContent(inCategory, inEvent, nullptr, inRev);
}

void PresetManager::AddStatsEventContent(const std::string& inCategory, const std::string& inEvent,
                                         const nlohmann::json& inContent, int32_t inRev)
{
    try
    {
        nlohmann::json event = inContent.is_object() ? inContent : nlohmann::json::object();
        if (!inContent.is_null() && !inContent.is_object())
            event["content"] = inContent;
        event["ts"] = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
        event["rev"] = inRev;
        event["Event"] = inEvent;
        event["Category"] = inCategory;
        // Each step that can fail (a document or "Events" of another type) does so before it
        // changes the document.
        if (!mStats.contains("Events"))
            mStats["Events"] = nlohmann::json::array();
        nlohmann::json& events = mStats["Events"];
        events.push_back(std::move(event));
        // A host restoring states for hours loads a preset each time: the oldest events go.
        if (events.size() > kMaxStatsEvents)
            events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(
                                                              events.size() - kMaxStatsEvents));
    }
    catch (const std::exception& error)
    {
        TLOG("stats", eLogError,
             "Error while adding stats " << inContent.dump() << " : " << error.what());
    }
}

void PresetManager::RecordPresetUsage()
{
    if (!mController || !mController->IsInitialized())
        return;
    const auto now = std::chrono::steady_clock::now();
    const PresetDataId& id = mCurrentPreset.mId;
    if (mPresetTimed && id.mInstrumentId != 0)
    {
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(now - mPresetStartTime).count();
        char used[32];
        std::snprintf(used, sizeof(used), "%f", static_cast<double>(seconds));
        const int32_t instrument = static_cast<int32_t>(id.mInstrumentId);
        AddStatsEventContent(
            "Preset", "Loaded",
            {{"instrument_name",
              instrument < kInstrumentCount ? GetCatalogueName(instrument) : std::string()},
             {"preset_name", id.mName},
             {"type_name", id.mType},
             {"time_used_s", used}},
            2);
    }
    mPresetStartTime = now;
    mPresetTimed = true;
}

void PresetManager::GatherMachineData()
{
    const std::time_t now = std::time(nullptr);
    char dateText[64] = {};
    std::string date = ctime_r(&now, dateText) ? dateText : "";
    std::erase(date, '\n');
    const auto duration = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now() - mCreationTime)
                              .count();
    const int64_t ramMb = static_cast<int64_t>(juce::SystemStats::getMemorySizeInMegabytes()) + 1;
    MergeStats({{"session_data",
                 {{"Date", date},
                  {"duration_s", duration},
                  {"rev", 2},
                  {"os", OsName()},
                  {"is_64", true},
                  {"cpu_name", CpuVendor()},
                  {"cpu_speed_mhz", MeasureCpuMhz()},
                  {"cpu_logical_nb", juce::SystemStats::getNumCpus()},
                  {"cpu_physical_nb", juce::SystemStats::getNumPhysicalCpus()},
                  {"ram_mb", ramMb}}}});
}
} // namespace Talvesk::WrapperLib
