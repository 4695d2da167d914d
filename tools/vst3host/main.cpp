// kv-vst3host: loads a VST3 module or bundle and prints its factory and classes.
#include "tools/vst3host/HostModule.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: kv-vst3host <bundle.vst3 | module.so>\n";
        return 2;
    }
    std::string error;
    auto module = Talvesk::Vst3Host::CHostModule::Load(argv[1], error);
    if (!module)
    {
        std::cerr << "kv-vst3host: " << error << "\n";
        return 1;
    }
    Talvesk::Vst3Host::FactoryDescription description;
    if (!Talvesk::Vst3Host::DescribeFactory(module->Factory(), description, error))
    {
        std::cerr << "kv-vst3host: " << module->BinaryPath() << ": " << error << "\n";
        return 1;
    }
    std::cout << "Module " << module->BinaryPath() << "\n"
              << Talvesk::Vst3Host::FormatDescription(description) << std::flush;
    return 0;
}
