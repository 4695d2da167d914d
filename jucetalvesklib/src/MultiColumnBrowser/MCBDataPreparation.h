#pragma once
// Reshaping a freshly built browser tree before anything shows: the dummy item, grouping by a
// delimiter, the sound designers' rule files (reorder, unlisted content, regroup and rename),
// the node filter, and the random pick restricted by the fourth rule file.
//
// Rule files are small line-based texts: a line ends at a line feed (a carriage return before
// it is dropped, a last line without one still counts), fields are separated by ";" and empty
// fields are dropped before counting. A line of the wrong shape is logged and skipped; a file
// that cannot be read is logged and gives no rules.
#include <functional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/MultiColumnBrowser/MCBTreeNode.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
// Calls inCallback with each line in order; false (logged) when the file cannot be read.
bool ForEachLineOfFile(const std::string& inPath,
                       const std::function<void(const std::string&)>& inCallback);
// The non-empty fields of a rule line, spaces kept.
std::vector<std::string> SplitRuleFields(const std::string& inLine);
void LogIllFormedLine(const std::string& inPath, const std::string& inLine);

// Lines "source;folder;target[;...]": groups by folder in first-occurrence order. Lines whose
// target is "##LEGACY" are skipped while the legacy content is activated.
std::vector<MCBRuleGroup> ReadReorderFile(const std::string& inPath, bool inLegacyActivated);
// Lines "folder;target;prefix", exactly three fields.
std::vector<MCBRuleGroup> ReadRegroupFile(const std::string& inPath);
// One group for the root moving every top-level node the file does not name into inCategory.
std::vector<MCBRuleGroup> ReadUnlistedContent(const std::string& inPath, const MCBTreeNode& inRoot,
                                              const std::string& inCategory);

// Walks (or makes) the "/"-separated path below the root; the last piece is a leaf, flagged dummy.
void ApplyDummyItem(MCBTreeNode& ioRoot, const std::string& inDummyItem);
// Drops, depth first, every descendant the filter refuses. Survivors keep their index values.
void ApplyNodeFilter(MCBTreeNode& ioNode, const MCBTreeNode::Predicate& inFilter);

// The browser's reshaping settings; empty texts switch a step off. Paths are complete.
struct MCBTreeSettings
{
    std::string mDummyItem;
    std::string mMergeDelimiter;
    std::string mReorderFile;
    std::string mUnlistedContentFile;
    std::string mUnlistedContentCategory;
    std::string mRegroupFile;
    bool mLegacyActivated = false;
    MCBTreeNode::Predicate mNodeFilter;
};
// Every step in the browser's order: dummy item, delimiter grouping, reorder, unlisted
// content, regroup and rename, node filter.
void PrepareTree(MCBTreeNode& ioRoot, const MCBTreeSettings& inSettings);

// The nodes a random pick draws from: without a restriction file the root; else every root
// child named on a line that names the first-column ancestor of inSelected (the root when none).
std::vector<MCBTreeNode*> RandomCandidates(MCBTreeNode& ioRoot, const MCBTreeNode& inSelected,
                                           const std::string& inRestrictionFile);
// A leaf of the candidates at inRandom() modulo their number; null (and inRandom not called)
// when there is no leaf.
MCBTreeNode* PickRandomLeaf(const std::vector<MCBTreeNode*>& inCandidates,
                            const std::function<int()>& inRandom);
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
