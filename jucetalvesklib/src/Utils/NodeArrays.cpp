/*
 * Expands the repeating elements of an XML layout and finds titled nodes across files that include
 * one another. A replace element becomes a list of alias sets, which are written into the shared
 * constants before the matching children are handed to a callback. A for element becomes a set of
 * variables that advance together: they are built first, stepped with Next, and must be finished
 * so that their constants leave the shared tables, also after an exception. The title search uses
 * the same loop variables to find titles that only exist inside a loop. Repeat counts and include
 * depth are bounded, so a bad file ends in an exception or a warning instead of endless work.
 */
#include "jucetalvesklib/src/Utils/NodeArrays.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/NumberReaders.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Node = rapidxml::xml_node<char>;

// An include chain this deep is a file that includes itself.
constexpr int kMaxSearchDepth = 16;

// An absent attribute gives nullopt, while a present but empty one gives an empty string. Lengths
// are passed explicitly because rapidxml strings need not be zero-terminated.
std::optional<std::string> FindText(const Node& inNode, const std::string& inName)
{
    const auto* attribute = inNode.first_attribute(inName.c_str(), inName.size());
    if (attribute == nullptr)
        return std::nullopt;
    return std::string(attribute->value(), attribute->value_size());
}

std::string NodeName(const Node& inNode)
{
    return {inNode.name(), inNode.name_size()};
}

bool IsSingleLetter(const std::string& inText)
{
    return inText.size() == 1 && std::isalpha(static_cast<unsigned char>(inText[0])) != 0;
}

char Lower(char inChar)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(inChar)));
}

// A bound read from a file, truncated; anything a 32-bit count cannot hold is refused before it
// is converted.
int64_t EvaluateBound(const std::string& inText, const BasicShared& inShared,
                      const std::string& inWhat)
{
    const double value = std::trunc(
        ArithmeticExpression::Evaluate(inText, ExpressionVariables(inShared.mDoubleConstants)));
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    // Truncation goes towards zero: 2.9 becomes 2 and -2.9 becomes -2.
    if (!(std::fabs(value) <= 2147483647.0))
        THROW_EXCEPTION(inWhat << " is out of range (" << inText << ")");
    return static_cast<int64_t>(value);
}

std::string Resolve(const std::string& inText, const ConstantTable& inConstants,
                    bool inSubstitution)
{
    return inSubstitution ? ReplaceConstantsInString(inText, inConstants)
                          : GetConstantValue(inText, inConstants);
}

// The whole text must be a number: "12" gives 12, while "12px" and an empty text give nothing.
// errno is cleared first because strtod sets it only on failure, and a stale ERANGE would refuse a
// good value.
std::optional<double> WholeDecimal(const std::string& inText)
{
    if (inText.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(inText.c_str(), &end);
    if (end != inText.c_str() + inText.size() || errno == ERANGE)
        return std::nullopt;
    return value;
}

// Describes how a numbered source such as src2 follows the main one: its value is the main value
// plus mOffset. With from="1" and from2="C" the offset is 2 - 1 = 1, so main value 1 gives index
// 2, "C", and main value 4 gives index 5, "F".
struct ExtraSource
{
    bool mLetters = false;
    bool mUpper = false;
    int64_t mOffset = 0;
};

// With letters, inValue is an index from 0 for A to 25 for Z. The range is not checked here;
// ExpandReplace makes sure of it beforehand.
std::string AliasText(int64_t inValue, bool inLetters, bool inUpper)
{
    if (!inLetters)
        return std::to_string(inValue);
    return std::string(1, static_cast<char>((inUpper ? 'A' : 'a') + inValue));
}

// Appends the entries of one replace element, one per value of its range, or one per value and
// item when it has item children. Letters are used only when both bounds are single letters, and
// the case of the first bound decides the case of the results. Otherwise the bounds are
// expressions, and a missing one counts as 0.
void ExpandReplace(const Node& inReplace, const Node& inTarget, const BasicShared& inShared,
                   std::vector<AliasedNode>& ioEntries)
{
    const std::string src = FindText(inReplace, "src").value_or("");
    const auto from = FindText(inReplace, "from");
    const auto to = FindText(inReplace, "to");
    const bool letters = from && to && IsSingleLetter(*from) && IsSingleLetter(*to);
    bool upper = false;
    int64_t start = 0;
    int64_t end = 0;
    if (letters)
    {
        upper = std::isupper(static_cast<unsigned char>((*from)[0])) != 0;
        start = Lower((*from)[0]) - 'a';
        end = Lower((*to)[0]) - 'a';
    }
    else
    {
        start = from ? EvaluateBound(*from, inShared, "<replace>: from") : 0;
        end = to ? EvaluateBound(*to, inShared, "<replace>: to") : 0;
    }
    const int64_t low = std::min(start, end);
    const int64_t high = std::max(start, end);
    // Compares the difference, not the count: a difference equal to the maximum already means one
    // value too many.
    if (static_cast<uint64_t>(high - low) >= kMaxRepeatCount)
        THROW_EXCEPTION("<replace>: too many values (" << high - low + 1 << ", max "
                                                       << kMaxRepeatCount << ")");

    std::map<std::string, ExtraSource> extras;
    // Numbering starts at 2 and ends at the first gap, so with src2 and src4 but no src3, src4 is
    // not read.
    for (int k = 2;; ++k)
    {
        const auto name = FindText(inReplace, "src" + std::to_string(k));
        if (!name)
            break;
        ExtraSource extra;
        int64_t t = 0;
        if (const auto extraFrom = FindText(inReplace, "from" + std::to_string(k)))
        {
            if (IsSingleLetter(*extraFrom))
            {
                extra.mLetters = true;
                extra.mUpper = std::isupper(static_cast<unsigned char>((*extraFrom)[0])) != 0;
                t = Lower((*extraFrom)[0]) - 'a';
            }
            else
                t = EvaluateBound(*extraFrom, inShared, "<replace>: from" + std::to_string(k));
        }
        // The offset is fixed against the main start, before the range is ordered into low and
        // high. Without its own from, a numbered source starts at 0.
        extra.mOffset = t - start;
        if (extra.mLetters)
        {
            // Both ends are checked: a descending main range moves the letters downwards.
            if (high + extra.mOffset > 25)
                THROW_EXCEPTION("Can't use letters in array node because it would go after Z.");
            if (low + extra.mOffset < 0)
                THROW_EXCEPTION("Can't use letters in array node because it would go before A.");
        }
        extras[*name] = extra;
    }

    for (int64_t i = low; i <= high; ++i)
    {
        std::map<std::string, std::string> aliases;
        // The loop runs upwards even for a descending range, and the main value is mirrored:
        // from="C" to="A" has start 2 and end 0, so i = 0, 1, 2 gives C, B, A.
        if (!src.empty())
            aliases[src] = AliasText(end < start ? start + end - i : i, letters, upper);
        for (const auto& [name, extra] : extras)
            aliases[name] = AliasText(i + extra.mOffset, extra.mLetters, extra.mUpper);
        bool hasItems = false;
        for (const Node* item = inReplace.first_node("item"); item != nullptr;
             item = item->next_sibling("item"))
        {
            hasItems = true;
            const std::string s = xml_tools::GetRequiredAttribute(item, "src");
            const std::string d = xml_tools::GetRequiredAttribute(item, "dest");
            // Resolved against the aliases gathered so far, so a destination can use the main
            // value or an earlier pair. The right side is evaluated before the assignment, so the
            // table does not yet hold the new value. Aliases set by one item remain for the next
            // item of the same value.
            aliases[s] = Resolve(d, aliases, inShared.IsConstantSubstitution());
            CheckConstantValueSize(s, aliases[s]);
            for (int m = 2;; ++m)
            {
                const auto extraSrc = FindText(*item, "src" + std::to_string(m));
                if (!extraSrc)
                    break;
                const std::string extraDest =
                    xml_tools::GetRequiredAttribute(item, "dest" + std::to_string(m));
                aliases[*extraSrc] = Resolve(extraDest, aliases, inShared.IsConstantSubstitution());
                CheckConstantValueSize(*extraSrc, aliases[*extraSrc]);
            }
            TLOG("gui", eLogNotice,
                 "[XML] Array - Duplicate node - Item - Add one duplicate. Src = "
                     << s << " Dest = " << d);
            // A copy is stored because the next item goes on from the same aliases. Three values
            // with two items each give six entries.
            ioEntries.push_back({aliases, &inTarget});
            // The range check above bounds the values of one replace only. This one covers the
            // items as well, and the entries of earlier replaces and groups, since they share the
            // vector.
            if (ioEntries.size() > kMaxRepeatCount)
                THROW_EXCEPTION("<replace>: too many values (max " << kMaxRepeatCount << ")");
        }
        if (!hasItems)
        {
            TLOG("gui", eLogNotice,
                 "[XML] Array - Duplicate node - No item - Add one duplicate. Src = "
                     << src << " Dest = " << i);
            // The aliases can be moved here: without items nothing reads them again.
            ioEntries.push_back({std::move(aliases), &inTarget});
            if (ioEntries.size() > kMaxRepeatCount)
                THROW_EXCEPTION("<replace>: too many values (max " << kMaxRepeatCount << ")");
        }
    }
}

// std::invalid_argument and std::out_of_range of the number readers, as the build reports
// them.
template <typename Read> auto ReadNumber(Read inRead)
{
    // Both exceptions derive from std::logic_error, so one handler turns them into the exception
    // type the rest of the build throws.
    try
    {
        return inRead();
    }
    catch (const std::logic_error& inError)
    {
        THROW_EXCEPTION(inError.what());
    }
}
} // namespace

// Overwrites constants that already exist and throws for a name that does not, so an alias must be
// declared beforehand. Aliases are written one by one, and a later value is resolved against those
// already written. After a throw the earlier ones keep their new values; nothing here puts the old
// ones back.
void AliasedNode::ApplyToConstants(ConstantTable& ioConstants, bool inSubstitution) const
{
    for (const auto& [name, value] : mAliases)
    {
        const auto found = ioConstants.find(name);
        if (found == ioConstants.end())
            THROW_EXCEPTION("Constant " << name << " has not been defined in string constants");
        std::string resolved = Resolve(value, ioConstants, inSubstitution);
        CheckConstantValueSize(name, resolved);
        found->second = std::move(resolved);
    }
}

// Lists what has to be built for a node: first the node itself, then its direct group children, in
// document order. A target without a replace gives one entry with no aliases, so a plain element
// is built once. A node with a replace of three values and one plain group gives 3 + 1 = 4
// entries. The entries point into the XML document, which must outlive them.
std::vector<AliasedNode> ReplaceNodeGetListOfAliasMap(const rapidxml::xml_node<char>& inNode,
                                                      const BasicShared& inShared)
{
    std::vector<const Node*> targets{&inNode};
    for (const Node* child = inNode.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        // Other elements may come before the first group but not after it, and that includes a
        // replace.
        if (NodeName(*child) == "group")
            targets.push_back(child);
        else if (targets.size() > 1)
            THROW_EXCEPTION("Group failed in "
                            << NodeName(inNode)
                            << ": as soon as there is a group, we cant have different children - "
                               "move it to a group wihtout replace");
    }
    std::vector<AliasedNode> entries;
    for (const Node* target : targets)
    {
        if (target->first_node("replace") == nullptr)
        {
            entries.push_back({{}, target});
            continue;
        }
        for (const Node* replace = target->first_node("replace"); replace != nullptr;
             replace = replace->next_sibling("replace"))
            ExpandReplace(*replace, *target, inShared, entries);
    }
    TLOG("gui", eLogNotice, "[XML] Array - Duplicate node " << entries.size() << " times.");
    return entries;
}

void ApplyAliasedEntry(const AliasedNode& inEntry, BasicShared& ioShared,
                       std::string_view inChildName, const AliasedChildCallback& inCallback,
                       bool inRegisterNumeric)
{
    // The constants must be in place before the first callback, since the callback is what reads
    // the children. They keep the entry's values after the return, until something else writes
    // them.
    inEntry.ApplyToConstants(ioShared.mStringConstants, ioShared.IsConstantSubstitution());
    if (inRegisterNumeric)
        for (const auto& [name, value] : inEntry.mAliases)
            if (const auto number = WholeDecimal(value))
                ioShared.mDoubleConstants[name] = *number;
    // The next sibling is read after the callback, so the callback must not remove the child from
    // its parent.
    for (Node* child = inEntry.mNode->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string name = NodeName(*child);
        // Groups are entries of their own, not children to build.
        if (name == "replace" || name == "group")
            continue;
        if (inChildName.empty() || inChildName == name)
            inCallback(*child);
    }
}

// The complete list of entries is built before the first callback, so the bounds are evaluated
// with the constants as they stand on entry, not as the entries change them.
void ForEachAliasedChild(const rapidxml::xml_node<char>& inNode, BasicShared& ioShared,
                         std::string_view inChildName, const AliasedChildCallback& inCallback,
                         bool inRegisterNumeric)
{
    const AliasedChildCallback callback = inCallback;
    for (const AliasedNode& entry : ReplaceNodeGetListOfAliasMap(inNode, ioShared))
        ApplyAliasedEntry(entry, ioShared, inChildName, callback, inRegisterNumeric);
}

// Reads src, src2, src3 and so on up to the first gap and checks that they have equally many
// values, because they later advance together. It only describes the loop: no constant is defined
// until Next is called, so a throw from here leaves nothing to clean up.
std::vector<ForLoopVariable> BuildForLoopVariables(const rapidxml::xml_node<char>& inFor,
                                                   BasicShared& ioShared)
{
    std::vector<ForLoopVariable> variables;
    std::optional<std::size_t> count;
    for (int k = 1;; ++k)
    {
        const std::string suffix = k == 1 ? "" : std::to_string(k);
        const std::string srcName = "src" + suffix;
        const auto src = FindText(inFor, srcName);
        if (!src)
            break;
        ForLoopVariable variable;
        variable.mName = *src;
        const std::string inName = "in" + suffix;
        const std::string fromName = "from" + suffix;
        const std::string toName = "to" + suffix;
        const auto from = FindText(inFor, fromName);
        const auto to = FindText(inFor, toName);
        if (FindText(inFor, inName))
        {
            if (from || to)
                THROW_EXCEPTION("<for>: " << srcName << " can't have both '" << inName << "' and '"
                                          << fromName << "'/'" << toName << "' for the same src.");
            const std::string list = ioShared.ResolveConstants(
                ioShared.GetRequiredAttribute(inName, &inFor, nullptr, ""));
            std::size_t start = 0;
            // Splits at commas and drops empty pieces, so "a,,b" gives a and b. The test is <= so
            // that a start at the very end still makes one last, empty pass. Spaces are kept: "1,
            // 2" gives "1" and " 2", and that space makes the list non-numeric.
            while (start <= list.size())
            {
                std::size_t comma = list.find(',', start);
                if (comma == std::string::npos)
                    comma = list.size();
                if (comma > start)
                    variable.mValues.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
            variable.mList = true;
            for (const auto& element : variable.mValues)
                for (const char c : element)
                    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') ||
                        static_cast<unsigned char>(c) >= 128)
                        variable.mNumeric = false;
            if (!variable.mValues.empty())
            {
                variable.mFrom = variable.mValues.front();
                variable.mTo = variable.mValues.back();
            }
            variable.mCount = variable.mValues.size();
        }
        else
        {
            if (!from || !to)
                THROW_EXCEPTION("<for>: " << srcName << " needs '" << fromName << "' and '"
                                          << toName << "', or '" << inName << "'.");
            // One inclusive attribute serves all sources of the loop, while the step is read per
            // source from inc, inc2 and so on.
            if (const auto* inclusive = inFor.first_attribute("inclusive"))
                variable.mInclusive = XMLUtils::GetBoolAttributeWithConstants(
                    inclusive, "for", ioShared.mDoubleConstants, ioShared.mStringConstants,
                    ioShared.IsConstantSubstitution());
            const std::string incName = "inc" + suffix;
            variable.mStep = XMLUtils::GetIntAttributeWithVariables(
                incName, &inFor, nullptr, 1, ExpressionVariables(ioShared.mDoubleConstants),
                2147483647);
            // A step that does not move would repeat the first value for ever.
            if (variable.mStep <= 0)
                THROW_EXCEPTION("<for>: " << srcName << " needs a positive '" << incName
                                          << "' (got " << variable.mStep << ").");
            if (IsSingleLetter(*from) && IsSingleLetter(*to))
            {
                variable.mLetters = true;
                const bool upper = std::isupper(static_cast<unsigned char>((*from)[0])) != 0;
                // The end letter takes the case of the first one, so from="a" to="D" runs from a
                // to d. Mixed case would otherwise count through the characters between the two
                // alphabets.
                const char toChar =
                    static_cast<char>(upper ? std::toupper(static_cast<unsigned char>((*to)[0]))
                                            : std::tolower(static_cast<unsigned char>((*to)[0])));
                variable.mFrom = *from;
                variable.mTo = std::string(1, toChar);
                variable.mDescending = toChar < (*from)[0];
                // The distance divided by the step, plus the first value: a to g with a step of 2
                // gives 6 / 2 + 1 = 4, for a, c, e and g.
                variable.mCount =
                    static_cast<std::size_t>(std::abs(toChar - (*from)[0]) / variable.mStep + 1);
            }
            else
            {
                // The bounds are 64-bit, so the distance between the two extreme 32-bit values
                // cannot overflow. The texts are rewritten in plain decimal form, which Next
                // depends on when it compares the current value with the end as text.
                const int64_t f = EvaluateBound(*from, ioShared, "<for>: " + fromName);
                const int64_t t = EvaluateBound(*to, ioShared, "<for>: " + toName);
                variable.mFrom = std::to_string(f);
                variable.mTo = std::to_string(t);
                variable.mDescending = f > t;
                variable.mCount = static_cast<std::size_t>(std::llabs(t - f) / variable.mStep + 1);
            }
            variable.mNumeric = !IsSingleLetter(*from);
        }
        if (variable.mCount > kMaxRepeatCount)
            THROW_EXCEPTION("<for>: " << srcName << " has too many values (" << variable.mCount
                                      << ", max " << kMaxRepeatCount << ")");
        // The first source sets the count and later ones must match it: three values in src and
        // four in src2 throw.
        if (count && *count != variable.mCount)
            THROW_EXCEPTION("<for>: All src must have the same number of values ("
                            << variable.mCount << " values for " << variable.mName
                            << " conflicts with " << *count << " for previous srcs.");
        count = variable.mCount;
        variables.push_back(std::move(variable));
    }
    if (variables.empty())
        THROW_EXCEPTION("<for>: requires at least one src.");
    // The index is one more variable, counting from 1 to the common count. It is added after the
    // sources and so takes no part in the comparison of counts. The count is set by then, because
    // at least one source was required above.
    if (const auto index = FindText(inFor, "index"))
    {
        ForLoopVariable variable;
        variable.mName = ioShared.ExpandConstants(*index);
        variable.mFrom = "1";
        variable.mTo = std::to_string(*count);
        variable.mCount = *count;
        variables.push_back(std::move(variable));
    }
    return variables;
}

// Removes only constants this variable defined itself, and clears the flags so that a second call
// does nothing. inRegisterNumeric must be the value given to Next: with false, a defined number
// stays in the table and is forgotten.
void ForLoopVariable::Finish(BasicShared& ioShared, bool inRegisterNumeric)
{
    if (mDefinedText)
        ioShared.RemoveStringConstant(mName);
    if (mDefinedNumber && inRegisterNumeric)
        ioShared.RemoveDoubleConstant(mName);
    mDefinedText = false;
    mDefinedNumber = false;
}

// Moves to the next value and publishes it in the constants, or removes the constants and returns
// false when there is none. A range from 1 to 5 with a step of 2 gives 1, 3, 5 and then false. The
// first call adds the constants; later calls overwrite them. A call after the end returns false
// again.
bool ForLoopVariable::Next(BasicShared& ioShared, bool inRegisterNumeric)
{
    const bool list = mList;
    // For a range the start flag is needed: from 3 to 3 must still give its single value before it
    // counts as finished. An empty list ends here on the first call, with nothing defined.
    const bool atEnd = list ? mPosition >= mValues.size() : mStarted && mCurrent == mTo;
    if (atEnd)
    {
        Finish(ioShared, inRegisterNumeric);
        return false;
    }
    if (!mStarted)
    {
        mStarted = true;
        mCurrent = mFrom;
        ioShared.AddStringConstant(mName, mCurrent, false);
        // Set only after the add has returned, so an add that throws leaves nothing for Finish to
        // remove. If reading the number below throws, the text constant is already defined and the
        // caller has to finish the loop.
        mDefinedText = true;
        if (inRegisterNumeric && mNumeric)
        {
            const double value =
                ReadNumber([&] { return DeclarativeUI::ReadDoubleLikeStod(mCurrent); });
            ioShared.AddDoubleConstant(mName, value, false);
            mDefinedNumber = true;
        }
    }
    else if (list)
    {
        if (++mPosition >= mValues.size())
        {
            Finish(ioShared, inRegisterNumeric);
            return false;
        }
        mCurrent = mValues[mPosition];
        ioShared.mStringConstants[mName] = mCurrent;
        if (inRegisterNumeric && mNumeric)
            ioShared.mDoubleConstants[mName] =
                ReadNumber([&] { return DeclarativeUI::ReadIntLikeStoi(mCurrent); });
    }
    else
    {
        // Ranges step as 64-bit integers, and letters step by their character code. The bound is
        // tested before the conversion back, so a letter never moves past its end letter.
        const int64_t step = mDescending ? -int64_t{mStep} : int64_t{mStep};
        const int64_t current =
            mLetters ? int64_t{mCurrent[0]} : std::strtoll(mCurrent.c_str(), nullptr, 10);
        const int64_t bound = mLetters ? int64_t{mTo[0]} : std::strtoll(mTo.c_str(), nullptr, 10);
        const int64_t next = current + step;
        // A step that jumps over the bound ends the loop there instead of running on for ever.
        if (mDescending ? next < bound : next > bound)
        {
            Finish(ioShared, inRegisterNumeric);
            return false;
        }
        mCurrent = mLetters ? std::string(1, static_cast<char>(next)) : std::to_string(next);
        ioShared.mStringConstants[mName] = mCurrent;
        if (inRegisterNumeric && mNumeric)
            ioShared.mDoubleConstants[mName] = static_cast<double>(next);
    }
    // An exclusive range stops on reaching its end value: 1 to 3 gives 1 and 2. With equal bounds
    // even the first call returns false, after removing what it had just defined.
    if (!list && !mInclusive && mCurrent == mTo)
    {
        Finish(ioShared, inRegisterNumeric);
        return false;
    }
    return true;
}

// Ends the loop early or after an error. Variables that have already finished are left unchanged,
// so it can follow a normal end as well.
void FinishForLoop(std::vector<ForLoopVariable>& ioVariables, BasicShared& ioShared,
                   bool inRegisterNumeric)
{
    for (auto& variable : ioVariables)
        variable.Finish(ioShared, inRegisterNumeric);
}

// Searches inNode and its descendants in document order and returns the first match, or null.
// Siblings of inNode are not visited. Only the part of a title before the first colon counts, so
// "Volume:2" matches "Volume". A node without a title has an empty one.
const rapidxml::xml_node<char>* FindNodeByTitle(const rapidxml::xml_node<char>* inNode,
                                                std::string_view inTitle,
                                                const BasicShared& inShared)
{
    if (inNode == nullptr)
        return nullptr;
    std::vector<const Node*> pending{inNode};
    while (!pending.empty())
    {
        const Node* node = pending.back();
        pending.pop_back();
        if (node->type() == rapidxml::node_element)
        {
            // Tolerant: a title may name loop constants that do not exist yet.
            std::string title =
                inShared.ExpandConstantsTolerant(FindText(*node, "title").value_or(""));
            title = title.substr(0, title.find(':'));
            if (title == inTitle)
                return node;
        }
        std::vector<const Node*> children;
        for (const Node* child = node->first_node(); child != nullptr;
             child = child->next_sibling())
            if (child->type() == rapidxml::node_element)
                children.push_back(child);
        // Pushed in reverse so that the first child is popped first; this is what keeps the search
        // in document order.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return nullptr;
}

// Gathers matching elements in document order, inNode included. The search goes on below a match,
// so nested elements of the same name are found too. A null node gives an empty list.
std::vector<const rapidxml::xml_node<char>*>
CollectNodesByName(const rapidxml::xml_node<char>* inNode, std::string_view inName)
{
    std::vector<const Node*> found;
    if (inNode == nullptr)
        return found;
    std::vector<const Node*> pending{inNode};
    while (!pending.empty())
    {
        const Node* node = pending.back();
        pending.pop_back();
        if (node->type() == rapidxml::node_element && NodeName(*node) == inName)
            found.push_back(node);
        std::vector<const Node*> children;
        for (const Node* child = node->first_node(); child != nullptr;
             child = child->next_sibling())
            if (child->type() == rapidxml::node_element)
                children.push_back(child);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return found;
}

namespace
{
// Looks in one file and then, if asked, in the files it includes. The file's own titles come
// first, then titles that appear only while a for loop runs. A file that does not load or has no
// root counts as not found. The returned node lives in ioDocument, so it is valid only until the
// next file is loaded there.
TitledNodeLocation SearchFile(const std::string& inFolder, const std::string& inFileName,
                              std::string_view inTitle, std::string_view inSection,
                              rapidxml::xml_document<char>& ioDocument, std::string& ioText,
                              BasicShared& ioShared, bool inSkipDirect, bool inSearchReferenced,
                              int inDepth)
{
    TitledNodeLocation result;
    // The first file has depth 0, so files down to depth 16 are read and the next level is refused
    // with a warning.
    if (inDepth > kMaxSearchDepth)
    {
        TLOG("gui", eLogWarning,
             "[XML] Titled node search: include chain too deep at " << inFileName);
        return result;
    }
    ioDocument.clear();
    if (!xml_tools::LoadXMLFile(inFolder + inFileName, ioDocument, ioText))
        return result;
    const Node* root = ioDocument.first_node(xml_tools::kRootNodeName);
    if (root == nullptr)
        return result;
    const Node* section = inSection.empty() ? root->first_node()
                                            : root->first_node(inSection.data(), inSection.size());
    // A file without the wanted section is searched from its root.
    if (section == nullptr)
        section = root;
    if (!inSkipDirect)
    {
        if (const Node* hit = FindNodeByTitle(section, inTitle, ioShared))
            return {hit, inFileName, {}};
        for (const Node* loop : CollectNodesByName(section, "for"))
        {
            // Built outside the try block, which is fine because building defines no constants.
            // From the first Next on, any way out has to finish the variables.
            auto variables = BuildForLoopVariables(*loop, ioShared);
            try
            {
                for (;;)
                {
                    bool more = true;
                    for (auto& variable : variables)
                        more = variable.Next(ioShared, true) && more;
                    if (!more)
                        break;
                    if (const Node* hit = FindNodeByTitle(section, inTitle, ioShared))
                    {
                        // The constants are about to be removed, so the values of the matching
                        // round are copied into the result for the caller.
                        result = {hit, inFileName, {}};
                        for (const auto& variable : variables)
                            result.mLoopValues[variable.GetName()] = variable.GetCurrent();
                        FinishForLoop(variables, ioShared, true);
                        return result;
                    }
                }
            }
            catch (...)
            {
                FinishForLoop(variables, ioShared, true);
                throw;
            }
            FinishForLoop(variables, ioShared, true);
        }
    }
    if (!inSearchReferenced)
        return result;
    // Includes are looked for in the components section whichever section is searched. If there is
    // none, the null container simply gives no files.
    const Node* container = inSection == "components" ? section : root->first_node("components");
    std::vector<std::string> files;
    for (const Node* include : CollectNodesByName(container, "xmlfile_component"))
        if (const auto name = FindText(*include, "filename"))
            files.push_back(*name);
    // The document is reused for every file below: only the names are kept from this one.
    for (const std::string& file : files)
    {
        // This pass reads only the included files themselves, without following their own
        // includes.
        result = SearchFile(inFolder, file, inTitle, inSection, ioDocument, ioText, ioShared, false,
                            false, inDepth + 1);
        if (result.mNode != nullptr)
            return result;
    }
    // The second pass skips the content already searched and goes one level deeper. If A includes
    // B and C, and B includes D, a title found in both C and D is taken from C.
    for (const std::string& file : files)
    {
        result = SearchFile(inFolder, file, inTitle, inSection, ioDocument, ioText, ioShared, true,
                            true, inDepth + 1);
        if (result.mNode != nullptr)
            return result;
    }
    return {};
}
} // namespace

// Starts the search at depth 0. Keep ioDocument and ioText unchanged while the returned node is in
// use, since the node points into them. An empty result has a null node.
TitledNodeLocation FindTitledNodeInFiles(const std::string& inFolder, const std::string& inFileName,
                                         std::string_view inTitle, std::string_view inSection,
                                         rapidxml::xml_document<char>& ioDocument,
                                         std::string& ioText, BasicShared& ioShared,
                                         bool inSkipDirect, bool inSearchReferenced)
{
    return SearchFile(inFolder, inFileName, inTitle, inSection, ioDocument, ioText, ioShared,
                      inSkipDirect, inSearchReferenced, 0);
}
} // namespace Talvesk::JuceTalveskLib
