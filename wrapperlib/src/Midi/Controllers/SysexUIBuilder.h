#pragma once
// Builds a keyboard controller's SysEx UI from its description ("<controller>-generated.xml" in
// "controllers/browser" of the resources): constants, the component tree under the browser
// holder, and the connections of the "actions" section. Every error is logged once, with the
// source name, and the result is false; what was built before stays for the caller to discard.
// The file comes from outside the program: nesting, loop passes, components and the bytes of
// text copied are bounded.
#include <cstddef>
#include <string>

#include <rapidxml/rapidxml.hpp>

namespace Talvesk::WrapperLib
{
class SysexComponent;
class SysexShared;

namespace SysexUIBuilder
{
using Node = rapidxml::xml_node<char>;

// Nesting of components, "for" and "if" deeper than this is refused.
inline constexpr int kMaxDepth = 32;
// Elements visited and loop passes made, all together, in one build.
inline constexpr size_t kMaxVisits = 100000;
// Components one build may create.
inline constexpr size_t kMaxComponents = 4096;
// Description files larger than this are refused unread.
inline constexpr size_t kMaxFileBytes = 4u << 20;
// Attribute text read and constants resolved, all together, in one build: a loop pass reads its
// elements' attributes again, so a long text inside a loop is refused once its copies add up.
inline constexpr size_t kMaxTextBytes = 16u << 20;

bool BuildSysexBrowserFromFile(SysexShared& ioShared, const std::string& inPath);
bool BuildSysexBrowserFromXML(SysexShared& ioShared, std::string inText,
                              const std::string& inSourceName);
} // namespace SysexUIBuilder
} // namespace Talvesk::WrapperLib
