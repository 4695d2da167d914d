// kv-aaxhost MODULE: loads an AAX plug-in module of our layer, prints its description, creates
// one instance of each effect and prints its parameters and chunks.
#include "tools/aaxhost/AAXHost.h"

#include <cstdio>
#include <iostream>

using namespace Talvesk::AAXHost;

// The exit status is 2 for a wrong argument count, 1 when loading, describing, creating or saving
// fails, and 0 once all effects have been printed. The first failure ends the run, so later
// effects are not tried.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: kv-aaxhost MODULE\n";
        return 2;
    }
    std::string error;
    // Declared before the collection and the instances, so it is destroyed after them.
    std::unique_ptr<CModule> module = CModule::Load(argv[1], error);
    if (!module)
    {
        std::cerr << "kv-aaxhost: " << error << "\n";
        return 1;
    }
    CCollection collection;
    // The result is tested only after printing, so what was collected before a failure still
    // appears ahead of the error line.
    const AAX_Result result = module->Describe(collection);
    // Empties the C stdio buffer, so text written there during the call precedes what follows.
    std::fflush(stdout);
    std::cout << FormatDescription(collection);
    if (result != AAX_SUCCESS)
    {
        std::cerr << "kv-aaxhost: the description failed with " << result << "\n";
        return 1;
    }
    for (const auto& [id, effect] : collection.mEffects)
    {
        std::unique_ptr<CInstance> instance = CInstance::Create(*effect, InstanceOptions{}, error);
        std::fflush(stdout);
        if (!instance)
        {
            std::cerr << "kv-aaxhost: " << id << ": " << error << "\n";
            return 1;
        }
        const std::vector<std::string> ids = instance->ParameterIds();
        std::cout << "Instance of " << id << "\n  parameters: " << ids.size() << "\n";
        for (size_t i = 0; i < ids.size() && i < 4; ++i)
            std::cout << "    " << ids[i] << " "
                      << instance->Effect().GetParameterByID(ids[i].c_str())->Name() << "\n";
        std::vector<CInstance::Chunk> chunks;
        if (instance->SaveChunks(chunks, error) != AAX_SUCCESS)
        {
            std::cerr << "kv-aaxhost: " << id << ": " << error << "\n";
            return 1;
        }
        for (const CInstance::Chunk& chunk : chunks)
            std::cout << "  chunk " << chunk.mId << ": " << chunk.mRecord.size() << " bytes\n";
        std::fflush(stdout);
    }
    // Reached only when each effect succeeded; an earlier return prints no reports.
    for (const CHostServices::Report& report : module->HostServices().Reports())
        std::cout << "Report " << report.mFile << ":" << report.mLine << " " << report.mNote
                  << "\n";
    return 0;
}
