// Prints the processor library's parameter list in the form of kelvane_engine_params.tsv, the
// source of generate_kelvane_description.py. Not part of the build; after the engine's
// parameters change:
//
//   c++ -std=c++20 -I. scripts/gen/dump_engine_params.cpp -o /tmp/dump_engine_params -ldl
//   /tmp/dump_engine_params build/<tag>/processorsdk/libkelvaneProcessor.so >
//       scripts/gen/kelvane_engine_params.tsv
//   scripts/gen/generate_kelvane_description.py
#include "processorsdk/tools/processor/IProcessor.h"

#include <dlfcn.h>

#include <cstdio>

using namespace Talvesk::Processor;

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
    std::printf("# index\tname\tkind\tdatasize\tdefault  (the engine's parameter list: kind 1 a "
                "value, 0 a data block of datasize bytes; default the engine's initial "
                "normalised value)\n");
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
        std::printf("\n");
    }
    delete engine;
    delete factory;
    return 0;
}
