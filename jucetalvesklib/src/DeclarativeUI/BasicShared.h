#pragma once
// The constant tables of one build (a GUI description or one actions file): string constants
// for ${NAME} references and names, double constants for arithmetic expressions, colours, and
// the syntax version that decides how references are expanded. A build context derives from it
// and answers the name lookups of connections, styles and templates.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <juce_graphics/juce_graphics.h>
#include <rapidxml/rapidxml.hpp>

#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/strings/ConstantSubstitution.h"
#include "constants/ComponentAttributeNames.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
class Signals;
class Slots;
class ComponentTemplates;
} // namespace DeclarativeUI

// Nested constants can double a value at each level; this is far beyond any real value.
inline constexpr std::size_t kMaxConstantValueSize = 1u << 16;
// Throws "String constant <name> is too long (<size> bytes, max <max>)" above the limit.
void CheckConstantValueSize(const std::string& inName, const std::string& inValue);

// inText with every ${NAME} reference the map holds replaced by its value; a reference to a
// name it does not hold stays as written (so an expression reader can still take it as a
// number). References nest: ${A_${I}} looks up A_ followed by I's value. An unclosed reference
// throws "Brackets mismatch in string: <text>".
std::string ExpandVariables(std::string_view inText, const ConstantTable& inConstants);

// One of the layout variables that every component of a build sets (parent size, previous
// sibling's edges, own size). It keeps the map's entry for its name, so that setting and reading
// it does not hash the name each time, and an erase keeps the entry's node for the next set
// instead of freeing it. The map's entries stay put until erased; every erase of these names
// goes through Erase (BasicShared::RemoveDoubleConstant forgets the entry for the others).
class LayoutVariable
{
public:
    explicit LayoutVariable(std::string_view inName) : mName(inName) {}
    LayoutVariable(const LayoutVariable&) = delete;
    LayoutVariable& operator=(const LayoutVariable&) = delete;

    const std::string& Name() const { return mName; }
    void Set(ExpressionVariableHashMap& ioMap, double inValue);
    // 0 when the map does not hold the name.
    double Get(ExpressionVariableHashMap& ioMap);
    void Erase(ExpressionVariableHashMap& ioMap);
    // The entry was erased elsewhere: find it again by name next time.
    void Forget() { mValue = nullptr; }

private:
    std::string mName;
    double* mValue = nullptr;
    ExpressionVariableHashMap::node_type mSpare;
};

// The layout variables every component's geometry reads and sets.
struct LayoutVariables
{
    LayoutVariable mPW{"PW"}, mPH{"PH"};
    LayoutVariable mPXB{"PXB"}, mPXE{"PXE"}, mPXC{"PXC"};
    LayoutVariable mPYB{"PYB"}, mPYE{"PYE"}, mPYC{"PYC"};
    LayoutVariable mFill{"FILL"};
    LayoutVariable mThisW{ComponentAttributeNames::kThisWName};
    LayoutVariable mThisH{ComponentAttributeNames::kThisHName};

    // The one of that name; null for any other name.
    LayoutVariable* Find(std::string_view inName);
};

class BasicShared
{
public:
    using Node = rapidxml::xml_node<char>;

    BasicShared() = default;
    virtual ~BasicShared() = default;
    BasicShared(const BasicShared&) = delete;
    BasicShared& operator=(const BasicShared&) = delete;

    // The object sending the signals of a connection's "src"; null for a name this context
    // does not know (the readers below report it).
    virtual DeclarativeUI::Signals* GetSignalSource(const std::string& inName);
    // The object receiving the signals of a connection's "dest"; null when unknown.
    virtual DeclarativeUI::Slots* GetSlotTarget(const std::string& inName);
    // inText with its constants resolved in the syntax of the description (strict: an unknown
    // reference throws). A build context may post-process the result.
    virtual std::string ResolveConstants(std::string_view inText) const;

    // The templates of the build, with the flag that tells a nested instantiation; null where
    // the context has none (templates are then unknown ids).
    virtual DeclarativeUI::ComponentTemplates* GetComponentTemplates() { return nullptr; }
    // The predefined style of that exact name; null when the context has no such style.
    virtual const Node* FindStyleNode(std::string_view inName) const
    {
        (void)inName;
        return nullptr;
    }

    // Versions above 1 expand every ${NAME} inside a text; older files look the whole text up.
    void SetSyntaxVersion(int32_t inVersion);
    int32_t GetSyntaxVersion() const { return mSyntaxVersion; }
    bool IsConstantSubstitution() const { return mConstantSubstitution; }

    // An existing name throws unless inIgnoreIfExists (the earlier value stays), and so does a
    // value above kMaxConstantValueSize. Without substitution a name contained in another one (or
    // the reverse) is refused, since the whole-text lookup would replace the shorter inside the
    // longer.
    void AddStringConstant(const std::string& inName, const std::string& inValue,
                           bool inIgnoreIfExists);
    void AddDoubleConstant(const std::string& inName, double inValue, bool inIgnoreIfExists);
    // An existing name throws unless inIgnoreIfExists (the earlier colour stays).
    void AddColourConstant(const std::string& inName, juce::Colour inColour, bool inIgnoreIfExists);
    // Removing a name that is not there does nothing.
    void RemoveStringConstant(const std::string& inName) { mStringConstants.erase(inName); }
    void RemoveDoubleConstant(const std::string& inName);
    void RemoveColourConstant(const std::string& inName) { mColourConstants.erase(inName); }

    // inText with the string constants applied by the syntax version's rule (strict).
    std::string ExpandConstants(const std::string& inText) const;
    // The same, tolerant: in the reference syntax an unknown ${NAME} stays as written.
    std::string ExpandConstantsTolerant(const std::string& inText) const;

    // The node's (then the style node's) attribute, constants expanded; missing throws
    // "<context>: Attribute (<name>) required not defined".
    std::string GetRequiredAttribute(std::string_view inName, const Node* inNode,
                                     const Node* inStyleNode, std::string_view inContext) const;
    // The node's own attribute, expanded tolerantly; missing throws as above.
    std::string GetRequiredAttributeTolerant(std::string_view inName, const Node* inNode,
                                             std::string_view inContext) const;

    // The style named by the node's "predefined-style" (constants resolved); null without one.
    // A name the context does not hold throws "Style <name> not existing".
    const Node* GetPredefinedStyleOf(const Node* inNode) const;

    // "signal" and "src" of a connection node, resolved: null when both are absent; one without
    // the other, or a source this context does not know, throws with the node's name.
    DeclarativeUI::Signals* ReadSignalConnection(const Node& inNode, std::string& outSignal,
                                                 std::string& outSource);
    // "dest" and "slot" of a connection node, by the same rules.
    DeclarativeUI::Slots* ReadSlotConnection(const Node& inNode, std::string& outSlot,
                                             std::string& outDestination);

    // False only when the numeric constant IS_USING_PLAYLISTS exists and is not 1.
    bool IsUsingPlaylists() const;

    ConstantTable mStringConstants;
    ExpressionVariableHashMap mDoubleConstants;
    // Entries of mDoubleConstants: erase these names through them, never from the map itself.
    LayoutVariables mLayout;
    std::map<std::string, juce::Colour> mColourConstants;

private:
    int32_t mSyntaxVersion = 1;
    bool mConstantSubstitution = false;
};

// Copy of a string constant's value; a missing name throws "String constant is missing : <name>".
std::string GetConstStringAlias(const BasicShared& inShared, const std::string& inName);
} // namespace Talvesk::JuceTalveskLib
