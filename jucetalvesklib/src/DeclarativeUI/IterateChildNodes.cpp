#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Node = rapidxml::xml_node<char>;

constexpr const char* kArrayRefused =
    "<array> and <replace> nodes are not supported in this context. Use <for> instead.";

// A loop nested this deep is a runaway description, not a layout.
constexpr int kMaxIterateDepth = 64;
// Far beyond any real description; keeps a mistyped bound from running for hours.
constexpr size_t kMaxLoopCount = 100000;

std::optional<std::string> FindText(const Node* inNode, const std::string& inName)
{
    const auto* attribute = inNode->first_attribute(inName.c_str(), inName.size());
    if (!attribute)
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

// ${NAME} of a string constant is replaced; any other reference becomes the bare NAME, so that
// the expression reader can still take it as a double constant.
std::string ExpandTolerant(const std::string& inText, const BasicShared& inShared)
{
    if (!inShared.IsConstantSubstitution())
        return GetConstantValue(inText, inShared.mStringConstants);
    std::string result;
    size_t position = 0;
    while (position < inText.size())
    {
        const size_t open = inText.find("${", position);
        const size_t close = open == std::string::npos ? open : inText.find('}', open);
        if (close == std::string::npos)
        {
            result.append(inText, position, std::string::npos);
            break;
        }
        result.append(inText, position, open - position);
        const std::string name = inText.substr(open + 2, close - open - 2);
        const auto it = inShared.mStringConstants.find(name);
        result += it != inShared.mStringConstants.end() ? it->second : name;
        position = close + 1;
    }
    return result;
}

struct LoopVariable
{
    std::string mName;
    bool mIsList = false;
    bool mIsLetter = false;
    bool mNumeric = true;
    bool mInclusive = true;
    bool mDescending = false;
    int64_t mStep = 1;
    std::vector<std::string> mList;
    size_t mPosition = 0;
    std::string mFrom;
    std::string mTo;
    std::string mCurrent;
    bool mStarted = false;
    size_t mCount = 0;
};

std::vector<LoopVariable> BuildLoopVariables(const Node& inFor, BasicShared& ioShared)
{
    std::vector<LoopVariable> variables;
    std::optional<size_t> count;
    for (int k = 1;; ++k)
    {
        const std::string suffix = k == 1 ? "" : std::to_string(k);
        const std::string srcName = "src" + suffix;
        const auto src = FindText(&inFor, srcName);
        if (!src)
            break;
        LoopVariable variable;
        variable.mName = *src;
        const std::string inName = "in" + suffix;
        const std::string fromName = "from" + suffix;
        const std::string toName = "to" + suffix;
        const auto in = FindText(&inFor, inName);
        const auto from = FindText(&inFor, fromName);
        const auto to = FindText(&inFor, toName);
        if (in)
        {
            if (from || to)
                THROW_EXCEPTION("<for>: " << srcName << " can't have both '" << inName << "' and '"
                                          << fromName << "'/'" << toName << "' for the same src.");
            const std::string list = ioShared.ExpandConstants(
                ioShared.GetRequiredAttribute(inName, &inFor, nullptr, ""));
            size_t start = 0;
            while (start <= list.size())
            {
                size_t comma = list.find(',', start);
                if (comma == std::string::npos)
                    comma = list.size();
                if (comma > start)
                    variable.mList.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
            variable.mIsList = true;
            for (const auto& element : variable.mList)
                for (const char c : element)
                    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') ||
                        static_cast<unsigned char>(c) >= 128)
                        variable.mNumeric = false;
            variable.mCount = variable.mList.size();
        }
        else
        {
            if (!from || !to)
                THROW_EXCEPTION("<for>: " << srcName << " needs '" << fromName << "' and '"
                                          << toName << "', or '" << inName << "'.");
            if (const auto* inclusive = inFor.first_attribute("inclusive"))
                variable.mInclusive = xml_tools::GetBoolAttribute(
                    inclusive, "for", ExpressionVariables(ioShared.mDoubleConstants));
            variable.mStep =
                XMLUtils::GetIntAttribute("inc" + suffix, &inFor, nullptr, 1, 2147483647);
            if (variable.mStep <= 0)
                THROW_EXCEPTION("<for>: " << srcName << " needs a positive 'inc" << suffix << "'.");
            if (IsSingleLetter(*from) && IsSingleLetter(*to))
            {
                variable.mIsLetter = true;
                variable.mNumeric = false;
                const bool upper = std::isupper(static_cast<unsigned char>((*from)[0])) != 0;
                const char toChar =
                    static_cast<char>(upper ? std::toupper(static_cast<unsigned char>((*to)[0]))
                                            : std::tolower(static_cast<unsigned char>((*to)[0])));
                variable.mFrom = *from;
                variable.mTo = std::string(1, toChar);
                variable.mDescending = toChar < (*from)[0];
                variable.mCount =
                    static_cast<size_t>(std::abs(toChar - (*from)[0]) / variable.mStep + 1);
            }
            else
            {
                const ExpressionVariables numbers(ioShared.mDoubleConstants);
                // Loop bounds come from files: anything beyond a 32-bit count is refused before
                // it is converted.
                const auto bound = [&](const std::string& inText, const char* inAttribute)
                {
                    const double value = std::trunc(
                        ArithmeticExpression::Evaluate(ExpandTolerant(inText, ioShared), numbers));
                    if (!(std::fabs(value) <= 2147483647.0))
                        THROW_EXCEPTION("<for>: " << srcName << " has an out-of-range '"
                                                  << inAttribute << suffix << "' (" << inText
                                                  << ").");
                    return static_cast<int64_t>(value);
                };
                const int64_t f = bound(*from, "from");
                const int64_t t = bound(*to, "to");
                variable.mNumeric = !IsSingleLetter(*from);
                variable.mFrom = std::to_string(f);
                variable.mTo = std::to_string(t);
                variable.mDescending = f > t;
                variable.mCount = static_cast<size_t>(std::llabs(t - f) / variable.mStep + 1);
            }
        }
        if (variable.mCount > kMaxLoopCount)
            THROW_EXCEPTION("<for>: " << srcName << " has too many values (" << variable.mCount
                                      << ", max " << kMaxLoopCount << ")");
        if (count && *count != variable.mCount)
            THROW_EXCEPTION("<for>: All src must have the same number of values ("
                            << variable.mCount << " values for " << variable.mName
                            << " conflicts with " << *count << " for previous srcs.");
        count = variable.mCount;
        variables.push_back(std::move(variable));
    }
    if (variables.empty())
        THROW_EXCEPTION("<for>: requires at least one src.");
    if (const auto index = FindText(&inFor, "index"))
    {
        LoopVariable variable;
        variable.mName = ioShared.ExpandConstants(*index);
        variable.mFrom = "1";
        variable.mTo = std::to_string(*count);
        variable.mCount = *count;
        variables.push_back(std::move(variable));
    }
    return variables;
}

void EraseVariable(LoopVariable& ioVariable, BasicShared& ioShared, bool inRegisterNumeric)
{
    ioShared.mStringConstants.erase(ioVariable.mName);
    if (inRegisterNumeric && ioVariable.mNumeric)
        ioShared.mDoubleConstants.erase(ioVariable.mName);
}

// One step; false once the variable has run out (its constants are then gone).
bool NextValue(LoopVariable& ioVariable, BasicShared& ioShared, bool inRegisterNumeric)
{
    const bool atEnd = ioVariable.mIsList
                           ? ioVariable.mPosition >= ioVariable.mList.size()
                           : ioVariable.mStarted && ioVariable.mCurrent == ioVariable.mTo;
    if (atEnd)
    {
        EraseVariable(ioVariable, ioShared, inRegisterNumeric);
        return false;
    }
    if (!ioVariable.mStarted)
    {
        ioVariable.mStarted = true;
        ioVariable.mCurrent = ioVariable.mIsList ? ioVariable.mList.front() : ioVariable.mFrom;
        ioShared.AddStringConstant(ioVariable.mName, ioVariable.mCurrent, false);
        if (inRegisterNumeric && ioVariable.mNumeric)
            ioShared.AddDoubleConstant(ioVariable.mName,
                                       std::strtod(ioVariable.mCurrent.c_str(), nullptr), false);
    }
    else if (ioVariable.mIsList)
    {
        if (++ioVariable.mPosition >= ioVariable.mList.size())
        {
            EraseVariable(ioVariable, ioShared, inRegisterNumeric);
            return false;
        }
        ioVariable.mCurrent = ioVariable.mList[ioVariable.mPosition];
        ioShared.mStringConstants[ioVariable.mName] = ioVariable.mCurrent;
        if (inRegisterNumeric && ioVariable.mNumeric)
            ioShared.mDoubleConstants[ioVariable.mName] =
                static_cast<double>(std::strtoll(ioVariable.mCurrent.c_str(), nullptr, 10));
    }
    else
    {
        const int64_t step = ioVariable.mDescending ? -ioVariable.mStep : ioVariable.mStep;
        if (ioVariable.mIsLetter)
            ioVariable.mCurrent[0] = static_cast<char>(ioVariable.mCurrent[0] + step);
        else
            ioVariable.mCurrent =
                std::to_string(std::strtoll(ioVariable.mCurrent.c_str(), nullptr, 10) + step);
        // A step that jumps over the end finishes instead of running on for ever.
        const bool passed =
            ioVariable.mIsLetter
                ? (ioVariable.mDescending ? ioVariable.mCurrent < ioVariable.mTo
                                          : ioVariable.mCurrent > ioVariable.mTo)
                : (ioVariable.mDescending
                       ? std::stoll(ioVariable.mCurrent) < std::stoll(ioVariable.mTo)
                       : std::stoll(ioVariable.mCurrent) > std::stoll(ioVariable.mTo));
        if (passed)
        {
            EraseVariable(ioVariable, ioShared, inRegisterNumeric);
            return false;
        }
        ioShared.mStringConstants[ioVariable.mName] = ioVariable.mCurrent;
        if (inRegisterNumeric && ioVariable.mNumeric)
            ioShared.mDoubleConstants[ioVariable.mName] =
                static_cast<double>(std::strtoll(ioVariable.mCurrent.c_str(), nullptr, 10));
    }
    if (!ioVariable.mIsList && !ioVariable.mInclusive && ioVariable.mCurrent == ioVariable.mTo)
    {
        EraseVariable(ioVariable, ioShared, inRegisterNumeric);
        return false;
    }
    return true;
}

// Nested loops multiply: the whole walk visits at most this many elements.
constexpr size_t kMaxVisitedElements = 1000000;

void Iterate(const Node* inNode, BasicShared& ioShared, std::string_view inFilter,
             const ChildNodeCallback& inCallback, uint32_t inFlags, int inDepth,
             size_t& ioVisited)
{
    if (inNode == nullptr)
        return;
    if (++ioVisited > kMaxVisitedElements)
        THROW_EXCEPTION("Loops and conditions expand to too many elements (max "
                        << kMaxVisitedElements << ")");
    if (inDepth > kMaxIterateDepth)
        THROW_EXCEPTION("Nested loops and conditions are too deep");
    if (inNode->first_node("replace") != nullptr || inNode->first_node("group") != nullptr)
    {
        if ((inFlags & kIterateRefuseArrays) != 0)
            THROW_EXCEPTION(kArrayRefused);
        if (inNode->first_node("for") != nullptr)
            THROW_EXCEPTION("Can't mix <for> and <replace> inside the same node");
        THROW_EXCEPTION("<replace> and <group> nodes are not supported by this reader");
    }
    const bool registerNumeric = (inFlags & kIterateRegisterNumeric) != 0;
    for (Node* child = inNode->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string name = NodeName(*child);
        if (name == "for")
        {
            auto variables = BuildLoopVariables(*child, ioShared);
            try
            {
                for (;;)
                {
                    bool more = true;
                    for (auto& variable : variables)
                        more = NextValue(variable, ioShared, registerNumeric) && more;
                    if (!more)
                        break;
                    Iterate(child, ioShared, inFilter, inCallback, inFlags, inDepth + 1, ioVisited);
                }
            }
            catch (...)
            {
                // The loop's constants must not leak into the rest of the build.
                for (auto& variable : variables)
                    if (variable.mStarted)
                        EraseVariable(variable, ioShared, registerNumeric);
                throw;
            }
            for (auto& variable : variables)
                EraseVariable(variable, ioShared, registerNumeric);
        }
        else if (name.rfind("template:", 0) == 0 && name.size() > 9)
        {
            THROW_EXCEPTION("template:"
                            << " invalid id: '" << name.substr(9)
                            << "' not found in the component template map");
        }
        else if (name == "attribute")
        {
            continue;
        }
        else if (name == "if")
        {
            const auto constant = FindText(child, "constant");
            if (!constant)
                THROW_EXCEPTION("if"
                                << ": "
                                << "Attribute ("
                                << "constant"
                                << ") required not defined");
            const double value =
                ArithmeticExpression::Evaluate(ExpandTolerant(*constant, ioShared),
                                               ExpressionVariables(ioShared.mDoubleConstants));
            // Compared as a double: a huge or NaN constant must not be converted to an integer.
            const double truncated = std::trunc(value);
            const bool holds = child->first_attribute("positive_or_negative") != nullptr
                                   ? truncated > 0
                                   : truncated == 1;
            if (holds)
                Iterate(child, ioShared, inFilter, inCallback, inFlags, inDepth + 1, ioVisited);
        }
        else if (name == "array")
        {
            if ((inFlags & kIterateRefuseArrays) != 0)
                THROW_EXCEPTION(kArrayRefused);
            THROW_EXCEPTION("<array> nodes are not supported by this reader");
        }
        else if (inFilter.empty() || inFilter == name)
        {
            if (++ioVisited > kMaxVisitedElements)
                THROW_EXCEPTION("Loops and conditions expand to too many elements (max "
                                << kMaxVisitedElements << ")");
            inCallback(*child);
        }
    }
}
} // namespace

void IterateChildNodes(const rapidxml::xml_node<char>* inNode, BasicShared& ioShared,
                       std::string_view inFilter, const ChildNodeCallback& inCallback,
                       uint32_t inFlags)
{
    size_t visited = 0;
    Iterate(inNode, ioShared, inFilter, inCallback, inFlags, 0, visited);
}
} // namespace Talvesk::JuceTalveskLib
