// kv-presetc: compiles the factory library's preset sources into preset files.
//   kv-presetc <source folder> <instrument description> <output presets root> [stamp file]
#include "basictools/catalogue/InstrumentCatalogue.h"
#include "kelvane/src/controller/KelvaneInstrument.h"
#include "tools/kv-presetc/src/PresetLibrary.h"

#include <cstdio>
#include <exception>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
    {
        std::fputs("usage: kv-presetc <sources> <description.xml> <presets root> [stamp]\n",
                   stderr);
        return 2;
    }
    try
    {
        // The library is this product's: its presets carry its instrument.
        Talvesk::SetProductInstrumentId(static_cast<int32_t>(Talvesk::Kelvane::kInstrumentId));
        const auto written = Talvesk::PresetCompiler::CompileLibrary(argv[1], argv[2], argv[3]);
        std::printf("kv-presetc: %zu presets written below %s\n", written.size(), argv[3]);
        if (argc == 5)
            std::ofstream(argv[4], std::ios::trunc) << written.size() << "\n";
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "kv-presetc: error: %s\n", e.what());
        return 1;
    }
}
