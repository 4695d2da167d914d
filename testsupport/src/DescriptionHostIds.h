#pragma once
// Host ids of a bundle's parameters by their description name (the engine name the description
// binds), in the order of its "vst" section. Hosts show display names, so tests that set engine
// parameters through a host find them this way.
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
// The host parameters of a bundle's description as the file states them, in the order of its
// "vst" section (one element a line, items on lines of their own, as the generator writes it).
struct DescriptionHostParam
{
    std::string mName;
    std::optional<std::string> mDisplayName;
    std::optional<std::string> mDefaultNormalized;
    std::optional<std::string> mAutomatable;
    std::optional<std::string> mMidiCC;
    size_t mItemCount = 0;
};

inline std::optional<std::string> DescriptionAttribute(const std::string& inLine,
                                                       const std::string& inName)
{
    const std::string open = " " + inName + "=\"";
    const size_t at = inLine.find(open);
    if (at == std::string::npos)
        return std::nullopt;
    const size_t begin = at + open.size();
    std::string value = inLine.substr(begin, inLine.find('"', begin) - begin);
    // The XML entities the generator writes ("S&amp;H", quotes in titles).
    for (const auto& [entity, text] : {std::pair<const char*, const char*>{"&lt;", "<"},
                                       {"&gt;", ">"},
                                       {"&quot;", "\""},
                                       {"&apos;", "'"},
                                       {"&amp;", "&"}})
        for (size_t found = value.find(entity); found != std::string::npos;
             found = value.find(entity, found + 1))
            value.replace(found, std::string(entity).size(), text);
    return value;
}

inline std::vector<DescriptionHostParam> HostParamsOfDescription(const std::string& inBundle)
{
    std::vector<DescriptionHostParam> params;
    std::ifstream file(inBundle + "/Contents/Resources/kelvane_vst3.xml");
    std::string line;
    bool inVst = false;
    while (std::getline(file, line))
    {
        if (line.find("<vst>") != std::string::npos)
            inVst = true;
        else if (line.find("</vst>") != std::string::npos)
            break;
        if (!inVst)
            continue;
        if (line.find("<param ") != std::string::npos)
            params.push_back({DescriptionAttribute(line, "name").value_or(""),
                              DescriptionAttribute(line, "display_name"),
                              DescriptionAttribute(line, "defaultvalnorm"),
                              DescriptionAttribute(line, "automatable"),
                              DescriptionAttribute(line, "midicc"), 0});
        else if (line.find("<item ") != std::string::npos && !params.empty())
            ++params.back().mItemCount;
    }
    return params;
}
} // namespace Talvesk::Test
