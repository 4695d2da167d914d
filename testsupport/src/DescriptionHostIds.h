#pragma once
// Host ids of a bundle's parameters by their description name (the engine name the description
// binds), in the order of its "vst" section. Hosts show display names, so tests that set engine
// parameters through a host find them this way.
#include <cstdint>
#include <fstream>
#include <map>
#include <string>

namespace Talvesk::Test
{
inline std::map<std::string, uint32_t> HostIdsByDescriptionName(const std::string& inBundle)
{
    std::map<std::string, uint32_t> ids;
    std::ifstream file(inBundle + "/Contents/Resources/kelvane_vst3.xml");
    std::string line;
    bool inVst = false;
    uint32_t next = 0;
    while (std::getline(file, line))
    {
        if (line.find("<vst>") != std::string::npos)
            inVst = true;
        else if (line.find("</vst>") != std::string::npos)
            break;
        const std::string open = "<param name=\"";
        const size_t at = line.find(open);
        if (!inVst || at == std::string::npos)
            continue;
        const size_t begin = at + open.size();
        ids[line.substr(begin, line.find('"', begin) - begin)] = next++;
    }
    return ids;
}
} // namespace Talvesk::Test
