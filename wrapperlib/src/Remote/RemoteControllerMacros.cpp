// The console's "show_macro": the trees of parameters that macros and mirrored parameters
// drive, as the mapping manager holds them.
#include "wrapperlib/src/Remote/RemoteController.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "wrapperlib/src/Params/IParamManager.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamFunctions.h"
#include "wrapperlib/src/Params/ParameterDescriptor.h"

namespace Talvesk::WrapperLib
{
namespace
{
// No mapping drives more parameters than this; a guard against a manager that never says no.
constexpr uint64_t kMaxChildren = 4096;

// Prints parameter mappings as indented text trees for the show_macro command. CmdShowMacro turns
// its arguments into a list of names and a depth, resolves each name to a global identifier and
// starts PrintMappingTree on it, which asks the host for the mapped children and calls itself for
// each. The names shown and offered for completion carry their slot prefix, and the command reads
// that prefix back to find the slot. Nothing is cached, so each call shows the mappings as the
// host reports them at that time.
std::string FixedText(double inValue)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%f", inValue);
    return text;
}
} // namespace

// Takes the bare name from the descriptor and puts the slot prefix in front, with the slot derived
// from the identifier itself. Without a parameter manager the bare name is empty.
std::string RemoteController::GetParamName(uint32_t inId)
{
    IParamManager* params = mHost->GetParamManager();
    const std::string name = params ? params->GetDescriptor(inId).mName : std::string();
    return AddSlotPrefixToParamName(SlotOfParamId(inId), name);
}

std::vector<std::string> RemoteController::GetMacroParamNames()
{
    std::vector<std::string> names;
    for (uint32_t id : mHost->GetMappedParamIds())
        names.push_back(GetParamName(id));
    return names;
}

// Writes the line of inId, then its children one level deeper. inDepth is the number of levels
// still to open, inPrefix the indentation inherited by the child lines, and ioPath the ancestors
// of the current node. The caller has already written the branch mark, so the line starts with the
// name. With depth 1 the root and its direct children are printed.
void RemoteController::PrintMappingTree(uint32_t inId, int inDepth, const std::string& inPrefix,
                                        std::vector<uint32_t>& ioPath, std::string& ioOut)
{
    IParamManager* params = mHost->GetParamManager();
    ioOut += GetParamName(inId) + " (" +
             FixedText(params ? static_cast<double>(params->GetParamFloatValue(inId)) : 0.0) + "n)";
    // A parameter already on the path is not entered again: a mapping loop would never end.
    if (inDepth <= 0 || std::find(ioPath.begin(), ioPath.end(), inId) != ioPath.end())
    {
        // A node cut off by depth or by a loop ends without " -> empty", so that mark appears only
        // where the children were really asked for and none came back.
        ioOut += "\n";
        return;
    }
    std::vector<uint32_t> children;
    uint32_t child = 0;
    // The host is asked for child 0, 1, 2 and so on until it says no. The list is complete before
    // the recursion starts, because its size tells which child is the last.
    for (uint64_t n = 0; n < kMaxChildren && mHost->GetNthMappedParam(inId, n, child); ++n)
        children.push_back(child);
    if (children.empty())
        ioOut += " -> empty";
    ioOut += "\n";
    ioPath.push_back(inId);
    for (size_t i = 0; i < children.size(); ++i)
    {
        // Each level adds six columns, the width of the branch mark. A bar is kept under a child
        // that has siblings after it, and blanks follow the last one, so that the lines connect
        // correctly.
        const bool last = i + 1 == children.size();
        ioOut += inPrefix + "  |-> ";
        PrintMappingTree(children[i], inDepth - 1, inPrefix + (last ? "      " : "  |   "),
                         ioPath, ioOut);
    }
    // Leaving the node takes it off the path, so a parameter driven from two separate branches is
    // opened in both. Only a real ancestor stops the descent.
    ioPath.pop_back();
}

std::string RemoteController::CmdShowMacro(const Tokens& inTokens)
{
    int depth = 1;
    if (const std::string& text = inTokens.Get(2); !text.empty())
    {
        try
        {
            // std::stoi throws for text without a leading number and for values too big for an
            // int; both end in the same error. Zero or a negative depth is accepted and prints
            // just the parameter's own line.
            depth = std::stoi(text);
        }
        catch (const std::exception&)
        {
            return "Error: bad 'depth' argument in command 'show_macro'. Integer expected.";
        }
    }
    std::vector<std::string> names;
    if (!inTokens.Get(1).empty())
        names.push_back(inTokens.Get(1));
    else
    {
        // Sorting gives a stable order by name, whatever order the host lists the identifiers in.
        names = GetMacroParamNames();
        std::sort(names.begin(), names.end());
    }
    IParamManager* params = mHost->GetParamManager();
    std::string out;
    for (const std::string& name : names)
    {
        std::pair<uint32_t, bool> found{0, false};
        int slot = 0;
        // Searching backwards from position 0 can match only at the start, so this is a "begins
        // with" test. The digits right behind the prefix are the slot number: prefix plus "2"
        // gives slot 2, and a prefix without digits counts as slot 0.
        if (name.rfind(::Talvesk::kSlotPrefix, 0) == 0)
        {
            const size_t start = ::Talvesk::kSlotPrefix.size();
            const size_t digits = name.find_first_not_of("0123456789", start);
            const std::string number = name.substr(
                start, digits == std::string::npos ? std::string::npos : digits - start);
            try
            {
                slot = number.empty() ? 0 : std::stoi(number);
            }
            catch (const std::exception&)
            {
                slot = 3; // too many digits: no slot of ours
            }
            // Only the main slot and two parts exist. A name with a higher number is passed over
            // without any line in the reply, unlike an unknown name, which is reported below.
            if (slot > 2)
                continue;
        }
        // For a part, the name is looked up with its prefix still on, in the instrument of that
        // part. Without a parameter manager nothing is found and each name gets the "not found"
        // line.
        if (params)
        {
            if (slot == 1 || slot == 2)
                found = GetParamIdFromText(params->GetInstrumentOfSlot(static_cast<uint32_t>(slot)),
                                           name);
            else
                found = GetGlobalParamIdFromName(params->GetInstrumentOfSlot(0), 0, name);
        }
        if (!found.second)
        {
            out += name + " [param not found]\n";
            continue;
        }
        // Each root starts with an empty path, so loop detection in one tree does not depend on
        // the trees printed before it.
        std::vector<uint32_t> path;
        PrintMappingTree(found.first, depth, "", path, out);
    }
    return out;
}

std::string RemoteController::CompleteShowMacro(const Tokens& inTokens, uint64_t inIndex)
{
    // Index 1 is the parameter name; the depth is a free number and gets no suggestions. The
    // offered names include the slot prefix that CmdShowMacro parses.
    if (inIndex != 1)
        return {};
    return FilterCompletions(GetMacroParamNames(), inTokens.Get(1), false);
}
} // namespace Talvesk::WrapperLib
