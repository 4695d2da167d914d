#pragma once
// Shared by the browser tree tests and its fuzzer: a tree as indented text, and the structural
// invariants every operation must keep. Header-only and free of the test framework.
#include <sstream>
#include <string>
#include <unordered_map>

#include "jucetalvesklib/src/MultiColumnBrowser/MCBTreeNode.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser::Test
{
// One line per node below the root, two spaces per level, folders ending with "/", a dummy
// node marked "*".
inline void PrintTreeInto(const MCBTreeNode& inNode, int inLevel, std::ostringstream& ioOut)
{
    for (const auto& child : inNode.GetChildren())
    {
        if (child == nullptr)
            continue;
        ioOut << std::string(static_cast<size_t>(inLevel) * 2, ' ') << child->GetName()
              << (child->IsLeaf() ? "" : "/") << (child->IsDummy() ? "*" : "") << "\n";
        PrintTreeInto(*child, inLevel + 1, ioOut);
    }
}

// A leaf below the folder at inFolder (made when missing).
inline MCBTreeNode* AddLeaf(MCBTreeNode& ioRoot, const std::string& inFolder,
                            const std::string& inName)
{
    MCBTreeNode* folder = MCBTreeNode::FindOrCreateFolder(&ioRoot, inFolder);
    return folder == nullptr ? nullptr
                             : folder->AddChild(std::make_unique<MCBTreeNode>(inName, true));
}

inline std::string PrintTree(const MCBTreeNode& inRoot)
{
    std::ostringstream out;
    PrintTreeInto(inRoot, 0, out);
    return out.str();
}

// Empty when the subtree holds: no empty entries (inCompact), each child knows its parent,
// sits one level below it and has the index of its position (inCompact), leaves have no
// children, and the name index points only to children under their current names (a name
// whose last holder was removed may be missing). Otherwise the first violation found.
inline std::string CheckTree(const MCBTreeNode& inNode, bool inCompact = true)
{
    const auto& children = inNode.GetChildren();
    if (inNode.IsLeaf() && !children.empty())
        return std::string(inNode.GetName()) + ": a leaf with children";
    std::unordered_map<std::string, const MCBTreeNode*> lastByName;
    for (size_t i = 0; i < children.size(); ++i)
    {
        const MCBTreeNode* child = children[i].get();
        if (child == nullptr)
        {
            if (inCompact)
                return std::string(inNode.GetName()) + ": an empty entry";
            continue;
        }
        const std::string name(child->GetName());
        if (child->GetParent() != &inNode)
            return name + ": wrong parent";
        if (child->GetDepth() != inNode.GetDepth() + 1)
            return name + ": depth " + std::to_string(child->GetDepth()) + " under " +
                   std::to_string(inNode.GetDepth());
        if (inCompact && child->GetIndexInParent() != i)
            return name + ": index not its position " + std::to_string(i);
        lastByName[name] = child;
        if (std::string bad = CheckTree(*child, inCompact); !bad.empty())
            return bad;
    }
    const auto& byName = inNode.GetChildrenByName();
    for (const auto& [name, child] : byName)
    {
        const auto it = lastByName.find(name);
        if (it == lastByName.end() || child == nullptr || child->GetName() != name)
            return std::string(inNode.GetName()) + ": name index holds a stranger under " + name;
    }
    return {};
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser::Test
