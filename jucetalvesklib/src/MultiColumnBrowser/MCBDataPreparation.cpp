/*
 * Reads rule files line by line into groups of string pairs and applies them to a browser tree in
 * place. The readers share one path: ForEachLineOfFile delivers lines, SplitRuleFields cuts them
 * where fields matter, and AddRule collects the pairs by folder. PrepareTree runs the steps in a
 * fixed order, each working on the tree the step before left behind. RandomCandidates and
 * PickRandomLeaf come later, when a selection exists, and use the same line format to narrow a
 * random choice.
 */
#include "jucetalvesklib/src/MultiColumnBrowser/MCBDataPreparation.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <algorithm>
#include <map>
#include <unordered_set>

#include "basictools/log/CLog.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/strings/PathUtils.h"
#include "constants/MCBBrowserNames.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
constexpr const char* kRulesLogCategory = "gui";

// Appends the pair to the group of inFolder, making the group at its first occurrence.
void AddRule(std::vector<MCBRuleGroup>& ioGroups, std::map<std::string, size_t>& ioPositions,
             const std::string& inFolder, std::string inFirst, std::string inSecond)
{
    // emplace leaves an existing entry alone, so it->second is the group's position whether or not
    // the folder is new. The size is taken before the push_back and therefore equals the index of
    // the group about to be added. Folders A, B, A give positions 0, 1, 0, and the third pair
    // joins the first group.
    const auto [it, made] = ioPositions.emplace(inFolder, ioGroups.size());
    if (made)
        ioGroups.push_back(MCBRuleGroup{inFolder, {}});
    ioGroups[it->second].mPairs.emplace_back(std::move(inFirst), std::move(inSecond));
}
} // namespace

// The whole file is read before the first callback, so a failed read never delivers part of the
// lines. Blank lines are delivered as empty strings, an empty file gives no callback but still
// returns true, and a line feed at the very end does not produce an extra empty line.
bool ForEachLineOfFile(const std::string& inPath,
                       const std::function<void(const std::string&)>& inCallback)
{
    std::string text;
    const Platform::FileReadStatus status = Platform::ReadRegularFile(
        ToNativeSeparators(inPath), Platform::kMaxSettingsFileBytes, text);
    if (status != Platform::FileReadStatus::eRead)
    {
        TLOG(kRulesLogCategory, eLogWarning, "Unable to open file: " << inPath);
        return false;
    }
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        // Without end > start, a blank line would look at the character before its own start,
        // which does not exist when the line opens the file.
        if (end > start && text[end - 1] == '\r')
            --end;
        inCallback(text.substr(start, end - start));
        start = next;
    }
    return true;
}

// Because empty fields go before anyone counts, later fields move up: "a;;b;c" is the three fields
// a, b, c. A blank line ends up with no fields, so the reorder and regroup readers log it as
// ill-formed.
std::vector<std::string> SplitRuleFields(const std::string& inLine)
{
    std::vector<std::string> fields;
    boost::algorithm::split(fields, inLine, boost::algorithm::is_any_of(";"));
    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                [](const std::string& inField) { return inField.empty(); }),
                 fields.end());
    return fields;
}

void LogIllFormedLine(const std::string& inPath, const std::string& inLine)
{
    TLOG(kRulesLogCategory, eLogWarning,
         "File " << inPath << " has an ill-formed line: " << inLine);
}

std::vector<MCBRuleGroup> ReadReorderFile(const std::string& inPath, bool inLegacyActivated)
{
    std::vector<MCBRuleGroup> groups;
    std::map<std::string, size_t> positions;
    ForEachLineOfFile(inPath,
                      [&](const std::string& inLine)
                      {
                          std::vector<std::string> fields = SplitRuleFields(inLine);
                          // Further fields are allowed here and ignored, unlike in
                          // ReadRegroupFile, which wants exactly three.
                          if (fields.size() < 3)
                          {
                              LogIllFormedLine(inPath, inLine);
                              return;
                          }
                          if (inLegacyActivated && fields[2] == MCBBrowserNames::kMCBLegacyNodeId)
                              return;
                          // The middle field is the folder: "a;b;c" adds the pair (a, c) to group
                          // b. It is passed uncopied while its neighbours are moved from, which
                          // works because they are separate strings.
                          AddRule(groups, positions, fields[1], std::move(fields[0]),
                                  std::move(fields[2]));
                      });
    return groups;
}

std::vector<MCBRuleGroup> ReadRegroupFile(const std::string& inPath)
{
    std::vector<MCBRuleGroup> groups;
    std::map<std::string, size_t> positions;
    ForEachLineOfFile(inPath,
                      [&](const std::string& inLine)
                      {
                          std::vector<std::string> fields = SplitRuleFields(inLine);
                          if (fields.size() != 3)
                          {
                              LogIllFormedLine(inPath, inLine);
                              return;
                          }
                          // Here the first field is the folder, so "a;b;c" adds the pair (b, c) to
                          // group a. Swapping the two readers would still parse but would build
                          // different rules.
                          AddRule(groups, positions, fields[0], std::move(fields[1]),
                                  std::move(fields[2]));
                      });
    return groups;
}

std::vector<MCBRuleGroup> ReadUnlistedContent(const std::string& inPath, const MCBTreeNode& inRoot,
                                              const std::string& inCategory)
{
    std::unordered_set<std::string> known;
    // Lines are kept whole and not split at ";", so a name counts as listed only when it equals a
    // complete line, spaces and case included.
    ForEachLineOfFile(inPath, [&known](const std::string& inLine) { known.insert(inLine); });
    MCBRuleGroup group;
    for (const auto& child : inRoot.GetChildren())
        if (child != nullptr && known.count(std::string(child->GetName())) == 0)
            group.mPairs.emplace_back(std::string(child->GetName()), inCategory);
    return {std::move(group)};
}

void ApplyDummyItem(MCBTreeNode& ioRoot, const std::string& inDummyItem)
{
    std::vector<std::string> pieces;
    boost::algorithm::split(pieces, inDummyItem, boost::algorithm::is_any_of("/"));
    // Dropping empty pieces makes "/a//b/" the same path as "a/b".
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                [](const std::string& inPiece) { return inPiece.empty(); }),
                 pieces.end());
    MCBTreeNode* node = &ioRoot;
    for (size_t i = 0; i < pieces.size() && node != nullptr; ++i)
    {
        MCBTreeNode* next = node->FindChild(pieces[i]);
        if (next == nullptr)
        {
            // Only the last piece is made as a leaf. For "a/b/c" with a already present, b becomes
            // a folder one level below a, and c a leaf below b.
            auto made = std::make_unique<MCBTreeNode>(pieces[i], "", i + 1 == pieces.size());
            made->SetDepth(node->GetDepth() + 1);
            next = node->AddChild(std::move(made));
        }
        node = next;
    }
    // The flag is also set on a last node that existed before. A path without pieces leaves node
    // at the root, which must not be flagged.
    if (node != nullptr && node != &ioRoot)
        node->SetDummy(true);
}

void ApplyNodeFilter(MCBTreeNode& ioNode, const MCBTreeNode::Predicate& inFilter)
{
    std::vector<MCBTreeNode*> refused;
    for (const auto& child : ioNode.GetChildren())
    {
        if (child == nullptr)
            continue;
        // Descendants go first, so the filter sees a child with its own refused children already
        // gone; a filter that tests for remaining children can thus drop a folder emptied by this
        // pass. The node passed in by the outer caller is itself never tested.
        ApplyNodeFilter(*child, inFilter);
        if (!inFilter(*child))
            refused.push_back(child.get());
    }
    // Detaching waits until the walk is over, since it changes the child list that the loop above
    // iterates.
    for (MCBTreeNode* child : refused)
        ioNode.DetachChild(*child);
    // Without renumbering: a browser that filters renumbers once the tree is built.
    if (!refused.empty())
        ioNode.DropEmptyEntries();
}

// Order matters: the dummy item is added first so that the later steps can move or filter it too,
// and the filter comes last so that it judges nodes in their final places.
void PrepareTree(MCBTreeNode& ioRoot, const MCBTreeSettings& inSettings)
{
    if (!inSettings.mDummyItem.empty())
        ApplyDummyItem(ioRoot, inSettings.mDummyItem);
    if (!inSettings.mMergeDelimiter.empty())
        ioRoot.ForEach([&inSettings](MCBTreeNode& ioNode)
                       { MCBTreeNode::MergeSimilarNodes(inSettings.mMergeDelimiter, ioNode); });
    if (!inSettings.mReorderFile.empty())
        ioRoot.Reorder(ReadReorderFile(inSettings.mReorderFile, inSettings.mLegacyActivated));
    // The argument is evaluated before Reorder starts, so the unlisted names come from the top
    // level as the reorder file left it.
    if (!inSettings.mUnlistedContentFile.empty())
        ioRoot.Reorder(ReadUnlistedContent(inSettings.mUnlistedContentFile, ioRoot,
                                           inSettings.mUnlistedContentCategory));
    if (!inSettings.mRegroupFile.empty())
        ioRoot.RegroupAndRename(ReadRegroupFile(inSettings.mRegroupFile));
    if (inSettings.mNodeFilter)
        ApplyNodeFilter(ioRoot, inSettings.mNodeFilter);
}

std::vector<MCBTreeNode*> RandomCandidates(MCBTreeNode& ioRoot, const MCBTreeNode& inSelected,
                                           const std::string& inRestrictionFile)
{
    if (inRestrictionFile.empty())
        return {&ioRoot};
    std::vector<MCBTreeNode*> candidates;
    const std::vector<uint64_t> indexPath = inSelected.GetIndexPath();
    const MCBTreeNode* top = nullptr;
    // Matching goes by stored index and not by list position, because the two differ once a filter
    // has removed siblings without renumbering. An empty index path finds no ancestor and ends in
    // the fallback to the root.
    if (!indexPath.empty())
        for (const auto& child : ioRoot.GetChildren())
            if (child != nullptr && child->GetIndexInParent() == indexPath.front())
            {
                top = child.get();
                break;
            }
    if (top != nullptr)
    {
        const std::string name(top->GetName());
        ForEachLineOfFile(inRestrictionFile,
                          [&](const std::string& inLine)
                          {
                              const std::vector<std::string> fields = SplitRuleFields(inLine);
                              if (std::find(fields.begin(), fields.end(), name) == fields.end())
                                  return;
                              // The whole line forms a set: with ancestor b, the line "a;b;c" adds
                              // a, b and c, as far as they exist. A child named on two matching
                              // lines is added twice.
                              for (const std::string& field : fields)
                                  if (MCBTreeNode* child = ioRoot.FindChild(field))
                                      candidates.push_back(child);
                          });
    }
    if (candidates.empty())
        candidates.push_back(&ioRoot);
    return candidates;
}

MCBTreeNode* PickRandomLeaf(const std::vector<MCBTreeNode*>& inCandidates,
                            const std::function<int()>& inRandom)
{
    const std::vector<MCBTreeNode*> leaves = MCBTreeNode::GetLeaves(inCandidates);
    // This also keeps the modulo below from dividing by zero. With 10 leaves, a draw of 23 picks
    // the leaf at position 3.
    if (leaves.empty())
        return nullptr;
    // rand() is never negative; a negative draw from a replacement still lands in range.
    const auto draw = static_cast<uint64_t>(static_cast<unsigned int>(inRandom()));
    return leaves[draw % leaves.size()];
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
