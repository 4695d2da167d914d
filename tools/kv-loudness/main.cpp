// kv-loudness: measures every compiled factory preset through the plug-in bundle and prints its
// loudness table: per preset the K-weighted loudness of a chord and of a low note, their power
// mean, its distance from the library's median, the sample peak, the master volume and the
// master volume that would bring it onto the median. Exits 1 when a preset lies more than the
// allowed spread from the median or peaks at -1 dBFS or above. The plug-in runs with its data
// root in a fresh temporary folder and its noise seeded, so that the table is the same on every
// run and nothing of the user's is touched.
//   kv-loudness <bundle.vst3> <presets root> [--spread dB] [--only <bank/name>]...
#include "tools/kv-loudness/src/Loudness.h"

#include "basictools/platform/Platform.h"
#include "jucetalvesklib/src/Preset/PresetArchive.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "testsupport/src/TempDir.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>

namespace
{
using namespace Talvesk::PresetMeasure;

constexpr double kRate = 44100.0;
constexpr double kPeakLimitDb = -1.0;

struct Row
{
    std::string mPreset;
    LevelReading mLevel;
    double mVolume = 0.0;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fputs("usage: kv-loudness <bundle.vst3> <presets root> [--spread dB] "
                   "[--only <bank/name>]...\n",
                   stderr);
        return 2;
    }
    double spread = 4.0;
    std::set<std::string> only;
    for (int i = 3; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        if (option == "--spread")
            spread = std::strtod(argv[i + 1], nullptr);
        else if (option == "--only")
            only.insert(argv[i + 1]);
        else
        {
            std::fprintf(stderr, "kv-loudness: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    try
    {
        const Talvesk::Test::TempDir data("kv-loudness");
        const Talvesk::Platform::ScopedEnvironmentVariable programData("TALVESK_PROGRAMDATA",
                                                                       data.Path().string());
        const Talvesk::Platform::ScopedEnvironmentVariable seed("TALVESK_ENGINE_SEED",
                                                                std::string("1"));
        std::string error;
        auto bundle = Bundle::Load(argv[1], error);
        if (!bundle)
        {
            std::fprintf(stderr, "kv-loudness: %s\n", error.c_str());
            return 1;
        }
        const std::filesystem::path factory =
            std::filesystem::path(argv[2]) / "Kelvane V" / "Factory";
        std::vector<Row> rows;
        for (const std::string& name : ListPresets(factory))
        {
            if (!only.empty() && only.count(name) == 0)
                continue;
            const std::string archive = ReadBytes(factory / name);
            auto session = bundle->NewSession(kRate, 512, error);
            if (!session ||
                !ApplyPreset(*session, bundle->HostIds(), archive, std::chrono::seconds(30), error))
            {
                std::fprintf(stderr, "kv-loudness: %s: %s\n", name.c_str(), error.c_str());
                return 1;
            }
            Talvesk::JuceTalveskLib::PresetData record;
            Talvesk::JuceTalveskLib::ReadPresetArchive(archive, record);
            rows.push_back({name, MeasureLevel(*session, kRate),
                            record.mParamValues.at("Synth_Master_Volume")});
        }
        if (rows.empty())
        {
            std::fprintf(stderr, "kv-loudness: no preset below %s\n", factory.c_str());
            return 1;
        }
        std::vector<double> loudness;
        for (const Row& row : rows)
            loudness.push_back(row.mLevel.mLufs);
        const double median = Median(loudness);
        std::printf("%-34s %8s %8s %8s %7s %8s %7s %s\n", "preset", "chord", "low", "LUFS", "off",
                    "peak", "volume", "volume for the median");
        bool inBounds = true;
        double lowest = 1e9, highest = -1e9, lowestPeak = 1e9, highestPeak = -1e9;
        for (const Row& row : rows)
        {
            const LevelReading& l = row.mLevel;
            const double off = l.mLufs - median;
            const double wantedDb = MasterVolumeDb(row.mVolume) - off;
            std::string suggestion;
            if (wantedDb <= 0.0)
                suggestion = std::to_string(MasterVolumeNormalised(wantedDb)).substr(0, 6);
            else
                suggestion =
                    "1.0 and +" + std::to_string(wantedDb).substr(0, 4) + " dB at the source";
            const bool ok = std::abs(off) <= spread && l.mPeakDb < kPeakLimitDb;
            inBounds = inBounds && ok;
            lowest = std::min(lowest, l.mLufs);
            highest = std::max(highest, l.mLufs);
            lowestPeak = std::min(lowestPeak, l.mPeakDb);
            highestPeak = std::max(highestPeak, l.mPeakDb);
            std::printf("%-34s %8.1f %8.1f %8.1f %+7.1f %8.1f %7.4f %s%s\n", row.mPreset.c_str(),
                        l.mChordLufs, l.mLowNoteLufs, l.mLufs, off, l.mPeakDb, row.mVolume,
                        suggestion.c_str(), ok ? "" : "  <-- out of bounds");
        }
        std::printf("\n%zu presets: median %.1f LUFS, loudness %.1f .. %.1f (%+.1f / %+.1f dB "
                    "from the median, allowed +-%.1f), peaks %.1f .. %.1f dBFS (below %.1f)\n",
                    rows.size(), median, lowest, highest, lowest - median, highest - median, spread,
                    lowestPeak, highestPeak, kPeakLimitDb);
        return inBounds ? 0 : 1;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "kv-loudness: error: %s\n", e.what());
        return 1;
    }
}
