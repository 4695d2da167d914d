// Prints the processor library's parameter list in the form of kelvane_engine_params.tsv, the
// source of generate_kelvane_description.py: for every engine id its name, kind, data size and
// initial normalised value as the loaded library reports them, then the law of the record
// behind the id (kind, range, shapes, inversion, value count and step, as the module's own
// parameter table declares it), so that the description's value mappings are never a second
// copy of a curve. Not part of the build; after the engine's parameters change:
//
//   c++ -std=c++20 -O1 -I. -isystem /usr/include scripts/gen/dump_engine_params.cpp \
//       build/default/processorsdk/libprocessorsdk.a build/default/basictools/libbasictools.a \
//       -o /tmp/dump_engine_params -ldl -lpthread
//   /tmp/dump_engine_params build/default/processorsdk/libkelvaneProcessor.so >
//       scripts/gen/kelvane_engine_params.tsv
//   scripts/gen/generate_kelvane_description.py
#include "processorsdk/tools/instrument/KelvaneProcessor.h"
#include "processorsdk/tools/processor/IProcessor.h"

#include <dlfcn.h>

#include <cstdio>
#include <utility>

using namespace Talvesk;
using namespace Talvesk::Processor;

namespace
{
template <typename M> const dsp::ModuleParam* FindRecord(M& ioModule, uint32_t inId);

template <typename M, std::size_t... I>
const dsp::ModuleParam* FindInChildren(M& ioModule, uint32_t inId, std::index_sequence<I...>)
{
    const dsp::ModuleParam* found = nullptr;
    (void)((inId >= M::kChildOffsets[I] && inId < M::kChildOffsets[I + 1]
                ? (found = FindRecord(ioModule.template GetChild<I>(), inId - M::kChildOffsets[I]),
                   true)
                : false) ||
           ...);
    return found;
}

// The record behind local id inId of a module: containers hand the id to the child that owns
// it (or answer their own record), unit modules and cloners answer theirs.
template <typename M> const dsp::ModuleParam* FindRecord(M& ioModule, uint32_t inId)
{
    if constexpr (requires {
                      ioModule.GetOwnParam(0u);
                      ioModule.IsOwnParam(0u);
                      M::kChildOffsets;
                  })
    {
        if (ioModule.IsOwnParam(inId))
            return &ioModule.GetOwnParam(inId - M::kChildParameterCount);
        return FindInChildren(ioModule, inId, std::make_index_sequence<M::kNumChildren>{});
    }
    else if constexpr (requires {
                           ioModule.GetParam(0u);
                           ioModule.GetNumParams();
                       })
    {
        return inId < ioModule.GetNumParams() ? &ioModule.GetParam(inId) : nullptr;
    }
    else
    {
        return nullptr;
    }
}

// A record's law: the record's kind, then its mapping's curve (the kind number of the curve
// store), range, shapes and inversion, then the value count and step of a discrete record. A
// curve kept elsewhere (a table) is written as its values at 129 evenly spaced positions, so
// that the generator declares the engine's own curve rather than a copy of its formula.
void PrintMappingLaw(const MappingTools::ValueMapping& inMapping)
{
    std::printf("\t1\t%d\t%.9g\t%.9g\t%.9g\t%.9g\t%d\t2\t1\t",
                static_cast<int32_t>(inMapping.GetKind()), static_cast<double>(inMapping.GetMin()),
                static_cast<double>(inMapping.GetMax()),
                static_cast<double>(inMapping.GetCurve().GetShape()),
                static_cast<double>(inMapping.GetCurve().GetSecondParameter()),
                inMapping.IsInverted() ? 1 : 0);
}

void PrintLaw(const dsp::ModuleParam* inRecord, uint32_t inId, KelvaneProcessor& inEngine)
{
    // The matrix keeps no records: its amounts convert through the matrix's amount mapping, its
    // activation flags are switches.
    const uint32_t matrixFirst = KelvaneProcessor::ModuleId(KelvaneProcessor::eModMatrix, 0);
    const uint32_t matrixEnd = KelvaneProcessor::ModuleId(KelvaneProcessor::eModMatrix + 1, 0);
    if (inId >= matrixFirst && inId < matrixEnd)
    {
        auto& matrix = inEngine.GetChild<KelvaneProcessor::eModMatrix>();
        const uint32_t local = inId - matrixFirst;
        if (local < matrix.kNumPairs)
            PrintMappingLaw(matrix.GetAmountMapping());
        else if (local < 2 * matrix.kNumPairs)
            std::printf("\t18\t1\t0\t1\t0\t0\t0\t2\t1\t");
        else
            std::printf("\t-1\t0\t0\t1\t0\t0\t0\t0\t0\t");
        return;
    }
    // Records kept in normalised units whose module applies the law itself: the law the
    // module declares.
    if (inId == KelvaneProcessor::ModuleId(KelvaneProcessor::eModFilters, KelvaneVCFParam::kFreq))
    {
        std::printf("\t1\t%d\t%.9g\t%.9g\t%.9g\t0\t0\t2\t1\t",
                    static_cast<int32_t>(MappingTools::PotardMappingVariant::eKindExponential),
                    static_cast<double>(KelvaneVCFParam::kCutoffLowestHz),
                    static_cast<double>(KelvaneVCFParam::kCutoffHighestHz),
                    static_cast<double>(KelvaneVCFParam::kCutoffCurveRate));
        return;
    }
    if (inRecord == nullptr)
    {
        std::printf("\t-1\t0\t0\t1\t0\t0\t0\t0\t0\t");
        return;
    }
    const MappingTools::ValueMapping& mapping = inRecord->GetMapping();
    const MappingTools::IPotardMapping& curve = mapping.GetCurve();
    const int32_t curveKind = static_cast<int32_t>(mapping.GetKind());
    std::printf("\t%d\t%d\t%.9g\t%.9g\t%.9g\t%.9g\t%d\t%.9g\t%.9g\t", inRecord->GetKind(),
                curveKind, static_cast<double>(inRecord->GetMin()),
                static_cast<double>(inRecord->GetMax()), static_cast<double>(curve.GetShape()),
                static_cast<double>(curve.GetSecondParameter()), mapping.IsInverted() ? 1 : 0,
                static_cast<double>(inRecord->GetValueCount()),
                static_cast<double>(inRecord->GetStep()));
    if (curveKind == MappingTools::PotardMappingVariant::eKindExternal)
    {
        for (int i = 0; i <= 128; ++i)
            std::printf("%s%.9g", i == 0 ? "" : ",",
                        static_cast<double>(inRecord->NormalizedToPlain(static_cast<float>(i) /
                                                                         128.0f)));
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: dump_engine_params LIBRARY\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    auto getFactory =
        reinterpret_cast<GetProcessorFactoryFunction>(dlsym(library, kGetProcessorFactoryName));
    IProcessorFactory* factory = getFactory != nullptr ? getFactory() : nullptr;
    auto* engine =
        factory != nullptr ? static_cast<IProcessor_V2*>(factory->CreateProcessor()) : nullptr;
    if (engine == nullptr)
    {
        std::fprintf(stderr, "no engine\n");
        return 1;
    }
    // The same engine built here from the static library: its records carry the laws.
    auto records = std::make_unique<KelvaneProcessor>();
    std::printf("# index\tname\tkind\tdatasize\tdefault\tlaw\tcurve\tmin\tmax\tshapeA"
                "\tshapeB\tinverted\tcount\tstep\ttable  (the engine's parameter list: kind 1 a "
                "value, 0 a data block of datasize bytes; default the engine's initial normalised "
                "value; law the record's kind (-1 no record, 0 identity, 1-16 a curve, 18 "
                "discrete, 19 custom); curve its mapping's curve kind; table a curve kept "
                "elsewhere, at 129 positions)\n");
    const uint32_t count = engine->GetParameterCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        ProcessorParamInfo info;
        if (!engine->GetParameterInfo(i, &info))
        {
            std::fprintf(stderr, "no information for parameter %u\n", i);
            return 1;
        }
        float value = 0.0f;
        std::printf("%u\t%s\t%u\t%llu\t", i, info.name, info.valueKind,
                    static_cast<unsigned long long>(info.dataSize));
        if (info.valueKind == 1 && engine->GetParamValue(i, &value))
            std::printf("%f", static_cast<double>(value));
        PrintLaw(i < KelvaneProcessor::kParameterCount ? FindRecord(*records, i) : nullptr, i,
                 *records);
        std::printf("\n");
    }
    delete engine;
    delete factory;
    return 0;
}
