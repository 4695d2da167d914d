#pragma once
// Repetition in GUI descriptions without copying XML. An array node ("replace" children,
// optionally inside "group" children) rebinds existing string constants once per value and
// builds the node's other children each time; a "for" node defines its loop variables as
// constants for one step at a time. The titled-node search steps the same loops to find the
// node whose title matches an expanded name.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"

namespace Talvesk::JuceTalveskLib
{
// Far beyond any real description; keeps a mistyped bound from running for hours.
inline constexpr std::size_t kMaxRepeatCount = 100000;

struct AliasedNode
{
    std::map<std::string, std::string> mAliases;
    const rapidxml::xml_node<char>* mNode = nullptr;

    // Each alias must name an existing string constant, which takes the alias value resolved
    // against the constants as they stand (the earlier values are not restored).
    void ApplyToConstants(ConstantTable& ioConstants, bool inSubstitution) const;
};

// The entries of an array node: one per step of each "replace" child, times its "item"s.
std::vector<AliasedNode> ReplaceNodeGetListOfAliasMap(const rapidxml::xml_node<char>& inNode,
                                                      const BasicShared& inShared);

using AliasedChildCallback = std::function<void(rapidxml::xml_node<char>& inChild)>;

// Applies the entry's aliases (with inRegisterNumeric, an alias whose value is a number also
// sets that double constant) and calls inCallback with the entry node's children named
// inChildName (all of them when it is empty), "replace" and "group" children excepted.
void ApplyAliasedEntry(const AliasedNode& inEntry, BasicShared& ioShared,
                       std::string_view inChildName, const AliasedChildCallback& inCallback,
                       bool inRegisterNumeric);

// Applies each entry's aliases and calls inCallback with the entry node's children named
// inChildName (all of them when it is empty), "replace" and "group" children excepted. With
// inRegisterNumeric an alias whose value is a number also sets that double constant.
void ForEachAliasedChild(const rapidxml::xml_node<char>& inNode, BasicShared& ioShared,
                         std::string_view inChildName, const AliasedChildCallback& inCallback,
                         bool inRegisterNumeric);

// One variable of a "for" node.
class ForLoopVariable
{
public:
    // Steps the variable; false once it has run out, its constants then removed. The first step
    // adds the string constant (an existing name throws) and, with inRegisterNumeric on a
    // numeric variable, the double constant. A range ends at its bound even where the step
    // does not land on it.
    bool Next(BasicShared& ioShared, bool inRegisterNumeric);
    // Removes the variable's constants if it has defined them (a loop left early).
    void Finish(BasicShared& ioShared, bool inRegisterNumeric);

    const std::string& GetName() const { return mName; }
    const std::string& GetCurrent() const { return mCurrent; }
    std::size_t GetCount() const { return mCount; }

private:
    friend std::vector<ForLoopVariable> BuildForLoopVariables(const rapidxml::xml_node<char>&,
                                                              BasicShared&);

    std::string mName;
    std::string mFrom;
    std::string mTo;
    std::string mCurrent;
    bool mDescending = false;
    bool mInclusive = true;
    int32_t mStep = 1;
    bool mNumeric = true;
    bool mLetters = false;
    bool mList = false;
    std::vector<std::string> mValues;
    std::size_t mPosition = 0;
    std::size_t mCount = 0;
    bool mStarted = false;
    // What this variable has added, so that a failed start removes nothing it did not add.
    bool mDefinedText = false;
    bool mDefinedNumber = false;
};

// The variables of a "for" node ("src", "src2", ... and "index"), every one with the same
// number of values. A step of zero or below is refused.
std::vector<ForLoopVariable> BuildForLoopVariables(const rapidxml::xml_node<char>& inFor,
                                                   BasicShared& ioShared);

// Removes the constants of every variable of a loop; for a loop left by an exception.
void FinishForLoop(std::vector<ForLoopVariable>& ioVariables, BasicShared& ioShared,
                   bool inRegisterNumeric);

struct TitledNodeLocation
{
    const rapidxml::xml_node<char>* mNode = nullptr;
    std::string mFileName;
    std::map<std::string, std::string> mLoopValues;
};

// The first node of the subtree (pre-order, the node itself first) whose "title", resolved
// (unknown references kept) and cut before its first ':', equals inTitle; null when none.
const rapidxml::xml_node<char>* FindNodeByTitle(const rapidxml::xml_node<char>* inNode,
                                                std::string_view inTitle,
                                                const BasicShared& inShared);
// Every node of the subtree (pre-order, the node itself included) with that element name.
std::vector<const rapidxml::xml_node<char>*>
CollectNodesByName(const rapidxml::xml_node<char>* inNode, std::string_view inName);

// Searches the file inFolder + inFileName (read into ioDocument and ioText, which hold the file
// read last), its loops and, with inSearchReferenced, the description files it includes.
TitledNodeLocation FindTitledNodeInFiles(const std::string& inFolder, const std::string& inFileName,
                                         std::string_view inTitle, std::string_view inSection,
                                         rapidxml::xml_document<char>& ioDocument,
                                         std::string& ioText, BasicShared& ioShared,
                                         bool inSkipDirect, bool inSearchReferenced);
} // namespace Talvesk::JuceTalveskLib
