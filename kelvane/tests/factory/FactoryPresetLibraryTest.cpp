// The compiled factory library as the product and its neighbours read it: every file through
// the product's reader and through the serialization library's own text archive, its identity
// as its source states it, the featured-file lookup of the defaults, a state saved after loading
// and no two presets that render alike.
#include "kelvane/tests/factory/FactorySound.h"

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/platform/Platform.h"
#include "jucetalvesklib/tests/Preset/BoostPresetRecords.h"
#include "kelvane/src/controller/KelvaneInstrument.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/TempDir.h"
#include "tools/processor-harness/src/EngineSession.h"
#include "tools/processor-harness/src/ProcessorLibrary.h"
#include "wrapperlib/src/VST3/DefaultPresets.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>

namespace Talvesk::Kelvane::FactoryTest
{
namespace
{
namespace KvTest = ::Talvesk::Test;
using JuceTalveskLib::PresetData;

std::vector<std::string> Words(const PresetData& inRecord)
{
    std::vector<std::string> words;
    for (const auto& [kind, values] : inRecord.mId.mCharacteristics)
        words.insert(words.end(), values.begin(), values.end());
    std::sort(words.begin(), words.end());
    return words;
}

TEST(FactoryLibrary, HasBanksByUseWithEnoughPresets)
{
    std::map<std::string, int> perBank;
    for (const std::string& name : FactoryPresetNames())
        ++perBank[name.substr(0, name.find('/'))];
    int inUseBanks = 0;
    for (const char* bank :
         {"Basses", "Leads", "Pads", "Keys", "Plucks", "Sequences", "Chords", "Textures"})
    {
        EXPECT_GE(perBank[bank], 4) << bank;
        inUseBanks += perBank[bank];
    }
    EXPECT_GE(inUseBanks, 64);
    for (const char* bank : {"Stereo", "Mono", "MonoToStereo"})
        EXPECT_EQ(perBank[bank], 1) << bank;
}

TEST(FactoryLibrary, EveryFileReadsBackThroughBothReadersAsItsSourceSays)
{
    const auto& types = PresetVocabulary::GetInstrumentTypeSubtypes();
    for (const std::string& name : FactoryPresetNames())
    {
        SCOPED_TRACE(name);
        const fs::path path = ProductFolder() / "Factory" / name;
        PresetData product;
        ASSERT_TRUE(PresetData::ReadPresetFile(path.string(), product,
                                               JuceTalveskLib::kReadCheckAgainstFileSystem |
                                                   JuceTalveskLib::kReadMigrate));
        const std::string bytes = ReadBytes(path);
        EXPECT_EQ(bytes.rfind("22 serialization::archive 10 ", 0), 0u);
        auto boost = JuceTalveskLib::ReadWithBoost<JuceTalveskLib::BoostPreset<10>>(bytes);
        boost.mPreset.mId.ReadMembersFromMetadata();
        EXPECT_FALSE(boost.mPreset.DiffersFrom(ReadRecord(bytes)));

        const auto source = SourceMetadata(name);
        for (const PresetData* record : {&product, &boost.mPreset})
        {
            EXPECT_EQ(record->mId.mName, source.at("name"));
            EXPECT_EQ(record->mId.mPack, source.at("bank"));
            EXPECT_EQ(name, source.at("bank") + "/" + source.at("name"));
            EXPECT_EQ(record->mId.mType, source.at("type"));
            EXPECT_EQ(record->mId.mSubtype, source.count("subtype") ? source.at("subtype") : "");
            EXPECT_EQ(record->mId.mSoundDesigner, "Kelvane V");
            EXPECT_EQ(record->mId.mInstrumentId, 68u);
            EXPECT_TRUE(record->mId.mIsFactory);
            std::vector<std::string> expected;
            std::istringstream list(source.at("characteristics"));
            for (std::string word; std::getline(list, word, ',');)
                expected.push_back(word.substr(word.find_first_not_of(' ')));
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(Words(*record), expected);
            EXPECT_GE(expected.size(), 2u);
        }
        EXPECT_EQ(types.count(product.mId.mType), 1u);
        // Every value a preset carries lies in 0..1 and the engine's defaults fill the rest.
        for (const auto& [param, value] : product.mParamValues)
            EXPECT_TRUE(value >= 0.f && value <= 1.f) << param;
        EXPECT_GT(product.mParamValues.size(), 2000u);
    }
}

TEST(FactoryLibrary, ShowsEverySideOfTheEngine)
{
    std::map<std::string, int> uses;
    std::set<int> effectTypes;
    for (const std::string& name : FactoryPresetNames())
    {
        const PresetData p = ReadRecord(ReadBytes(ProductFolder() / "Factory" / name));
        const auto on = [&](const char* inParam) { return p.mParamValues.at(inParam) > 0.5f; };
        uses["sync"] += on("KelvaneVCO_HardSyncOn");
        uses["cross-modulation"] += p.mParamValues.at("KelvaneVCO_Osc2FMAmount") > 0.f &&
                                    (on("KelvaneVCO_Osc1FMDestOn") || on("KelvaneVCO_PW1FMDestOn"));
        uses["unison"] += on("UnisonSwitch");
        uses["glide"] += p.mParamValues.at("Glider_Time") > 0.f;
        uses["arpeggiator"] += on("Arp_OffOn");
        uses["chords"] += on("ChordGenerator_ChordOn");
        bool routed = false;
        for (const auto& [param, value] : p.mParamValues)
            routed = routed || (param.rfind("Modulations_Dst", 0) == 0 &&
                                param.find("_Amount") != std::string::npos && value != 0.5f);
        uses["modulation matrix"] += routed && (on("Modulations_Enable") || on("Keyboard_Enable"));
        if (!on("FX_Enable"))
            continue;
        for (int slot = 1; slot <= 3; ++slot)
        {
            const std::string prefix = "FX" + std::to_string(slot) + "_";
            const int type =
                static_cast<int>(std::lround(p.mParamValues.at(prefix + "ModuleType") * 16.f));
            if (type > 0 && p.mParamValues.at(prefix + "Dry_Wet") > 0.f)
                effectTypes.insert(type);
        }
    }
    for (const char* side : {"sync", "cross-modulation", "unison", "glide", "arpeggiator", "chords",
                             "modulation matrix"})
        EXPECT_GE(uses[side], 2) << side;
    // The sixteen effect types of a slot (0 is the empty slot).
    EXPECT_EQ(effectTypes.size(), 16u);
}

TEST(FactoryLibrary, InitPresetIsPlayable)
{
    const PresetData init = ReadRecord(ReadBytes(ProductFolder() / "Factory/Stereo/Init"));
    const std::map<std::string, float> expected = {
        {"KelvaneVCO_SawOn1", 1.f}, {"KelvaneVCO_SawOn2", 1.f}, {"MasterTuneFactor", 0.5f},
        {"PlayMode", 1.f},          {"FX_Enable", 0.f},         {"VCA_KelvaneADSR_Sustain", 1.f}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(init.mParamValues.at(name), value) << name;
    EXPECT_GT(init.mParamValues.at("KelvaneVCO_Osc1Level"), 0.f);
    EXPECT_GT(init.mParamValues.at("KelvaneVCF_Freq"), 0.5f);
}

// The matrix LFO (source 1) of a preset that routes it, or that a macro turns up, runs for as
// long as a note is held: in one-shot mode it sweeps once and then holds one value, so a
// vibrato stops after a cycle and a sample-and-hold step can close the filter for the whole note.
TEST(FactoryLibrary, RoutedMatrixLfoLoops)
{
    std::map<uint32_t, std::string> namesById;
    for (const auto& [name, id] : KvTest::HostIdsByDescriptionName(BuildPaths::kKelvaneBundle))
        namesById[id] = name;
    const auto isLfoAmount = [](const std::string& inName)
    {
        return inName.rfind("Modulations_Dst", 0) == 0 && inName.size() > 12 &&
               inName.compare(inName.size() - 12, 12, "_Src1_Amount") == 0;
    };
    int routed = 0;
    for (const std::string& name : FactoryPresetNames())
    {
        const PresetData p = ReadRecord(ReadBytes(ProductFolder() / "Factory" / name));
        std::string route;
        if (p.mParamValues.at("Modulations_Enable") > 0.5f)
            for (const auto& [param, value] : p.mParamValues)
                if (isLfoAmount(param) && value != 0.5f &&
                    p.mParamValues.at(param.substr(0, param.size() - 6) + "Activated") > 0.5f)
                    route = param;
        for (const auto& [key, bytes] : p.mTextValues)
        {
            uint32_t id = 0;
            if (key.rfind("Macro", 0) != 0 || key.find("_Mapped") == std::string::npos ||
                bytes.size() != sizeof(id))
                continue;
            std::memcpy(&id, bytes.data(), sizeof(id));
            if (const auto target = namesById.find(id);
                target != namesById.end() && isLfoAmount(target->second))
                route = key + " -> " + target->second;
        }
        if (route.empty())
            continue;
        ++routed;
        // "One Shot", "Loop", "Transport" over 0..1.
        EXPECT_GT(p.mParamValues.at("LFOMode"), 0.25f)
            << name << " routes the matrix LFO (" << route << ") in one-shot mode";
    }
    EXPECT_GT(routed, 0);
}

TEST(FactoryLibrary, FeaturedLookupFindsEachDefault)
{
    KvTest::TempDir data("kv-featured");
    Platform::ScopedEnvironmentVariable programData("TALVESK_PROGRAMDATA", data.Path().string());
    const std::string root = BuildPaths::kKelvanePresets;
    const int32_t kind = GetCatalogueRow(static_cast<int32_t>(kInstrumentId))->mKind;
    const std::vector<std::pair<std::string, std::string>> table = {
        {"", "Kelvane V/Factory/Stereo/Init"},
        {"Stereo", "Kelvane V/Factory/Stereo/Init"},
        {"Mono", "Kelvane V/Factory/Mono/Init Mono"},
        {"MonoToStereo", "Kelvane V/Factory/MonoToStereo/Init Wide"},
        // No item's third slice is "Factory" and the library has no "Factory" bank.
        {"Factory", ""},
    };
    for (const auto& [name, expected] : table)
    {
        const std::string path =
            WrapperLib::GetDefaultPresetPath("Kelvane V", root, "presets.featured.xml", name, kind);
        EXPECT_EQ(path, expected) << "\"" << name << "\"";
        PresetData record;
        EXPECT_EQ(WrapperLib::LoadDefaultPreset(path, root, record), !expected.empty()) << name;
        if (!expected.empty())
        {
            EXPECT_EQ("Kelvane V/Factory/" + record.mId.mPack + "/" + record.mId.mName, expected);
        }
    }
}

// Band energies (third octaves from 40 Hz) of three stretches of each channel of the chord
// render: attack, sustain and release, in dB relative to the loudest band, so that the comparison
// is of timbre and shape over time rather than of level alone.
std::vector<double> Fingerprint(const NoteRender& inRender, double inRate)
{
    std::vector<double> bands;
    const auto at = [&](double inSeconds) { return static_cast<size_t>(inSeconds * inRate); };
    std::vector<std::span<const float>> stretches;
    for (const std::vector<float>* channel : {&inRender.mLeft, &inRender.mRight})
    {
        const std::span<const float> all(*channel);
        stretches.push_back(all.subspan(0, at(0.25)));
        stretches.push_back(all.subspan(at(0.25), at(0.75)));
        stretches.push_back(all.subspan(inRender.mNoteOffFrame,
                                        std::min(at(0.5), all.size() - inRender.mNoteOffFrame)));
    }
    for (const auto& stretch : stretches)
    {
        const std::vector<double> levels = BandEnergiesDb(stretch, inRate);
        bands.insert(bands.end(), levels.begin(), levels.end());
    }
    const double loudest = *std::max_element(bands.begin(), bands.end());
    for (double& b : bands)
        b = std::max(b - loudest, -80.0);
    return bands;
}

// Root-mean-square difference of the band levels, in dB, that any two presets must exceed.
constexpr double kMinimumDistanceDb = 2.5;

// The chord of a preset through the engine library alone (the sound the plug-in plays, without
// its controller): held for a second, then half a second of release.
NoteRender RenderWithEngine(Processor::IProcessorFactory& inFactory, const PresetData& inPreset,
                            double inRate)
{
    NoteRender render;
    ProcessorHarness::EngineSession engine(inFactory);
    if (!engine.Initialize() || !engine.SetUp(static_cast<float>(inRate)))
    {
        ADD_FAILURE() << engine.GetLastError();
        return render;
    }
    for (const auto& [name, value] : inPreset.mParamValues)
        if (const auto id = engine.FindParameter(name))
            engine.SetParameter(*id, value);
    const auto held = static_cast<uint64_t>(inRate);
    std::vector<ProcessorHarness::TimedMidi> midi;
    for (uint8_t note : {48, 55, 60, 64})
        midi.push_back({0, ProcessorHarness::MakeMidi(0x90, note, 100)});
    for (uint8_t note : {48, 55, 60, 64})
        midi.push_back({held, ProcessorHarness::MakeMidi(0x80, note, 0)});
    EXPECT_TRUE(engine.Render(held + held / 2, {}, midi, render.mLeft, render.mRight));
    render.mNoteOffFrame = static_cast<size_t>(held);
    return render;
}

TEST(FactoryLibrary, NoTwoPresetsRenderAlike)
{
    constexpr double rate = 44100.0;
    // The same noise and random steps in every run.
    Platform::ScopedEnvironmentVariable seed("TALVESK_ENGINE_SEED", std::string("1"));
    ProcessorHarness::ProcessorLibrary library(BuildPaths::kProcessorLibrary);
    auto factory = library.CreateFactory();
    ASSERT_TRUE(factory);
    std::vector<std::pair<std::string, std::vector<double>>> prints;
    for (const std::string& name : FactoryPresetNames())
    {
        SCOPED_TRACE(name);
        const PresetData preset = ReadRecord(ReadBytes(ProductFolder() / "Factory" / name));
        prints.emplace_back(name, Fingerprint(RenderWithEngine(*factory, preset, rate), rate));
    }

    double smallest = 1e9;
    std::string closest;
    for (size_t i = 0; i < prints.size(); ++i)
        for (size_t j = i + 1; j < prints.size(); ++j)
        {
            const double d = BandDistanceDb(prints[i].second, prints[j].second);
            EXPECT_GT(d, kMinimumDistanceDb) << prints[i].first << " and " << prints[j].first;
            if (d < smallest)
            {
                smallest = d;
                closest = prints[i].first + " / " + prints[j].first;
            }
        }
    std::printf("smallest spectral distance %.2f dB: %s\n", smallest, closest.c_str());
}
// The effect a preset switches on is heard: with the engine's noise seeded alike, its render
// differs from the same preset with the effect section off by more than -20 dB of the sound
// (level, colour or place). One preset per effect type.
TEST(FactoryLibrary, EveryEffectUsedIsHeard)
{
    constexpr double rate = 44100.0;
    Platform::ScopedEnvironmentVariable seed("TALVESK_ENGINE_SEED", std::string("1"));
    ProcessorHarness::ProcessorLibrary library(BuildPaths::kProcessorLibrary);
    auto factory = library.CreateFactory();
    ASSERT_TRUE(factory);
    std::set<int> checked;
    for (const std::string& name : FactoryPresetNames())
    {
        PresetData preset = ReadRecord(ReadBytes(ProductFolder() / "Factory" / name));
        if (preset.mParamValues.at("FX_Enable") < 0.5f)
            continue;
        const int type =
            static_cast<int>(std::lround(preset.mParamValues.at("FX1_ModuleType") * 16.f));
        if (!checked.insert(type).second)
            continue;
        SCOPED_TRACE(name);
        const NoteRender with = RenderWithEngine(*factory, preset, rate);
        preset.mParamValues["FX_Enable"] = 0.f;
        const NoteRender without = RenderWithEngine(*factory, preset, rate);
        ASSERT_EQ(with.mLeft.size(), without.mLeft.size());
        double difference = 0.0, level = 0.0;
        for (size_t i = 0; i < with.mLeft.size(); ++i)
        {
            const double l = static_cast<double>(with.mLeft[i] - without.mLeft[i]);
            const double r = static_cast<double>(with.mRight[i] - without.mRight[i]);
            difference += l * l + r * r;
            level += static_cast<double>(with.mLeft[i] * with.mLeft[i] +
                                         with.mRight[i] * with.mRight[i]);
        }
        EXPECT_GT(10.0 * std::log10(difference / level), -20.0) << "effect type " << type;
    }
    EXPECT_EQ(checked.size(), 16u);
}
} // namespace
} // namespace Talvesk::Kelvane::FactoryTest
