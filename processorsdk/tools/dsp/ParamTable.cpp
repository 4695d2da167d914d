#include "processorsdk/tools/dsp/ParamTable.h"

#include <bit>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace Talvesk::dsp
{
namespace
{
void ApplyStart(const ParamRecord& inRecord, ModuleParam& ioParam)
{
    switch (inRecord.start)
    {
    case ParamRecord::Start::kAtMin:
        break;
    case ParamRecord::Start::kPlain:
        ioParam.SetPlain(inRecord.startValue);
        break;
    case ParamRecord::Start::kNormalized:
        ioParam.SetNormalized(inRecord.startValue);
        break;
    }
}

// Builds inRecord's parameter with inMake (the parameter's constructor arguments in, a value or a
// reference to where it was built out), then sets its curve's second shape and its start.
template <typename Make> decltype(auto) BuildParam(const ParamRecord& inRecord, Make&& inMake)
{
    const char* name = inRecord.name != nullptr ? inRecord.name : "";
    const bool discrete = inRecord.kind == ModuleParam::eKindDiscrete;
    // The default identity record needs no curve.
    const bool curve = inRecord.kind >= ModuleParam::eKindIdentity &&
                       inRecord.kind <= ModuleParam::eKindLastCurve &&
                       (inRecord.kind != ModuleParam::eKindIdentity || inRecord.min != 0.0f ||
                        inRecord.max != 1.0f || inRecord.shapeA != 1.0f);
    // Each branch builds the record in place: no default record made and then replaced.
    using Result = decltype(inMake(name));
    Result param = [&]() -> Result
    {
        if (discrete)
        {
            const float first = inRecord.step < 0.0f ? inRecord.max : inRecord.min;
            return inMake(name, inRecord.count, first, inRecord.step);
        }
        if (curve)
            return inMake(name, inRecord.kind, inRecord.min, inRecord.max, inRecord.shapeA);
        return inMake(name);
    }();
    if (curve && (inRecord.shapeB != 0.5f || inRecord.invert))
        param.Configure(inRecord.kind, inRecord.min, inRecord.max, inRecord.shapeA, inRecord.shapeB,
                        inRecord.invert);
    ApplyStart(inRecord, param);
    return param;
}
} // namespace

namespace
{
// The tables are static, so every engine builds the same records from a table as the one before
// it: the first build of each table is kept for the process and the next ones copy it (the copies
// share its parts, without the part table's lookups). A table is known by its address and its
// rows, which each use compares with a copy of them: rows changed at a reused address are built
// afresh.
class ParamTableKeep
{
public:
    // inTable's records as BuildList(inTable, inStarts) makes them.
    std::vector<ModuleParam> Get(std::span<const ParamRecord> inTable, bool inStarts)
    {
        std::vector<ModuleParam> params;
        params.reserve(inTable.size());
        Append(params, inTable, inStarts);
        return params;
    }
    // The same records appended to ioParams.
    void Append(std::vector<ModuleParam>& ioParams, std::span<const ParamRecord> inTable,
                bool inStarts)
    {
        const Key key{inTable.data(), inTable.size(), inStarts};
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            const auto found = mTables.find(key);
            if (found != mTables.end() && found->second.Matches(inTable))
            {
                const std::vector<ModuleParam>& kept = found->second.params;
                ioParams.insert(ioParams.end(), kept.begin(), kept.end());
                return;
            }
        }
        Entry entry{Rows(inTable), Image(inTable), BuildList(inTable, inStarts)};
        ioParams.insert(ioParams.end(), entry.params.begin(), entry.params.end());
        const std::lock_guard<std::mutex> lock(mMutex);
        mTables.insert_or_assign(key, std::move(entry));
    }

    static std::vector<ModuleParam> BuildList(std::span<const ParamRecord> inTable, bool inStarts)
    {
        std::vector<ModuleParam> params;
        params.reserve(inTable.size());
        for (ParamRecord record : inTable)
        {
            if (!inStarts)
                record.start = ParamRecord::Start::kAtMin;
            AppendParam(params, record);
        }
        return params;
    }

private:
    struct Key
    {
        const ParamRecord* table;
        std::size_t rows;
        bool starts;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash
    {
        std::size_t operator()(const Key& inKey) const noexcept
        {
            return std::hash<const void*>{}(inKey.table) ^ (inKey.rows << 1) ^ inKey.starts;
        }
    };
    // A row's name as built from, by its text (the record's pointer may not outlive the table);
    // the row's other fields are in the entry's image.
    struct Row
    {
        bool named;
        std::string name;
    };
    struct Entry
    {
        std::vector<Row> rows;
        // The table's bytes as built from, padding and name pointers included: equal bytes are
        // equal rows but for the names' text, so the rows are compared one by one only when the
        // bytes differ (rows changed, or the same rows with other padding or name pointers).
        std::vector<unsigned char> image;
        std::vector<ModuleParam> params;

        bool Matches(std::span<const ParamRecord> inTable) const
        {
            if (image.size() != inTable.size_bytes())
                return false;
            if (image.empty() || std::memcmp(image.data(), inTable.data(), image.size()) == 0)
            {
                // A name's text can change behind the same pointer.
                for (std::size_t i = 0; i < inTable.size(); ++i)
                    if (rows[i].named && std::strcmp(rows[i].name.c_str(), inTable[i].name) != 0)
                        return false;
                return true;
            }
            for (std::size_t i = 0; i < inTable.size(); ++i)
            {
                ParamRecord kept;
                std::memcpy(&kept, image.data() + i * sizeof(ParamRecord), sizeof(ParamRecord));
                if (!SameRow(kept, rows[i], inTable[i]))
                    return false;
            }
            return true;
        }
    };

    static_assert(std::is_trivially_copyable_v<ParamRecord>);
    static std::vector<unsigned char> Image(std::span<const ParamRecord> inTable)
    {
        std::vector<unsigned char> image(inTable.size_bytes());
        if (!image.empty())
            std::memcpy(image.data(), inTable.data(), image.size());
        return image;
    }

    static std::vector<Row> Rows(std::span<const ParamRecord> inTable)
    {
        std::vector<Row> rows;
        rows.reserve(inTable.size());
        for (const ParamRecord& record : inTable)
            rows.push_back({record.name != nullptr,
                            record.name != nullptr ? std::string(record.name) : std::string()});
        return rows;
    }
    // Floats by their bits: a NaN start is the same row as itself, -0 is not +0.
    static bool SameRow(const ParamRecord& r, const Row& inRow, const ParamRecord& inRecord)
    {
        const auto same = [](float inA, float inB)
        { return std::bit_cast<uint32_t>(inA) == std::bit_cast<uint32_t>(inB); };
        return r.index == inRecord.index && r.kind == inRecord.kind && same(r.min, inRecord.min) &&
               same(r.max, inRecord.max) && same(r.shapeA, inRecord.shapeA) &&
               same(r.shapeB, inRecord.shapeB) && r.invert == inRecord.invert &&
               r.count == inRecord.count && same(r.step, inRecord.step) &&
               r.start == inRecord.start && same(r.startValue, inRecord.startValue) &&
               inRow.named == (inRecord.name != nullptr) &&
               (inRecord.name == nullptr || std::strcmp(inRow.name.c_str(), inRecord.name) == 0);
    }

    std::mutex mMutex;
    std::unordered_map<Key, Entry, KeyHash> mTables;
};

// Made on first use, after the part table's owner: gone before the parts it points at.
ParamTableKeep& KeptParamTables()
{
    static ParamTableKeep kept;
    return kept;
}
} // namespace

ModuleParam MakeParam(const ParamRecord& inRecord)
{
    ModuleParam param =
        BuildParam(inRecord, [](auto&&... inArgs)
                   { return ModuleParam(std::forward<decltype(inArgs)>(inArgs)...); });
    return param;
}

// Built where it stays: moving a record copies its mapping.
ModuleParam& AppendParam(std::vector<ModuleParam>& ioParams, const ParamRecord& inRecord)
{
    return BuildParam(inRecord,
                      [&](auto&&... inArgs) -> ModuleParam&
                      { return ioParams.emplace_back(std::forward<decltype(inArgs)>(inArgs)...); });
}

ModuleParam MakeParam(const ParamRecord& inRecord, const MappingTools::ValueMapping& inMapping)
{
    ModuleParam param(inRecord.name != nullptr ? inRecord.name : "", inMapping);
    ApplyStart(inRecord, param);
    return param;
}

std::vector<ModuleParam> MakeParams(std::span<const ParamRecord> inTable)
{
    return KeptParamTables().Get(inTable, true);
}

std::vector<ModuleParam> MakeParamsAtBuild(std::span<const ParamRecord> inTable)
{
    return KeptParamTables().Get(inTable, false);
}

void AppendParamsAtBuild(std::vector<ModuleParam>& ioParams, std::span<const ParamRecord> inTable)
{
    KeptParamTables().Append(ioParams, inTable, false);
}

void AppendParams(std::vector<ModuleParam>& ioParams, std::span<const ParamRecord> inTable)
{
    KeptParamTables().Append(ioParams, inTable, true);
}
} // namespace Talvesk::dsp
