#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"

#include "basictools/exception/CException.h"

#include <gtest/gtest.h>

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
namespace
{
std::vector<std::string> Visit(std::string inXml)
{
    rapidxml::xml_document<char> document;
    document.parse<0>(inXml.data());
    BasicShared shared;
    shared.SetSyntaxVersion(2);
    std::vector<std::string> names;
    IterateChildNodes(
        document.first_node("rootnode"), shared,
        [&](rapidxml::xml_node<char>& inChild)
        {
            const auto* param = inChild.first_attribute("param");
            names.push_back(param ? shared.ExpandConstants(param->value()) : inChild.name());
        },
        kActionFileIterateFlags);
    return names;
}

// Loop variables are constants of the shared tables while their loop runs.
TEST(IterateChildNodesTest, LoopsExpandInPlace)
{
    EXPECT_EQ(Visit(R"(<rootnode><for src="i" from="0" to="2"><p param="F${i}"/></for></rootnode>)"),
              (std::vector<std::string>{"F0", "F1", "F2"}));
}

// Bounds from a file that no 32-bit loop count can hold are refused before any conversion.
TEST(IterateChildNodesTest, OutOfRangeOrNonFiniteBoundsAreRefused)
{
    for (const char* to : {"3111111111111111111111111111111111111111111111111111111111",
                           "-3e40", "1/0", "2147483648"})
    {
        const std::string xml = std::string(R"(<rootnode><for src="i" from="0" to=")") + to +
                                R"("><p param="F${i}"/></for></rootnode>)";
        EXPECT_THROW(Visit(xml), CException) << to;
    }
}
// Each loop alone is small, but nested they would expand to 10^10 elements.
TEST(IterateChildNodesTest, NestedLoopsCannotExpandWithoutEnd)
{
    EXPECT_THROW(Visit(R"(<rootnode><for src="i" from="1" to="100000"><for src="j" from="1"
        to="100000"><p param="F${i}${j}"/></for></for></rootnode>)"),
                 CException);
}
} // namespace
} // namespace Talvesk::JuceTalveskLib
