#pragma once
// The "constants" section of an actions file: double and string constants, and includes of
// further constants files, read into the build context before the actions are created.
#include <filesystem>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"

namespace Talvesk::WrapperLib::ActionFileParsingHelper
{
// Reads the first "constants" child of inRoot. Included files resolve against inFolder (the
// top file's folder) at every depth. True when there is no section or every element was read;
// false right after an element of another kind (the rest is skipped). Errors throw CException,
// among them an include that would include itself again.
bool ParseActionConstants(const rapidxml::xml_node<char>* inRoot,
                          JuceTalveskLib::BasicShared& ioShared,
                          const std::filesystem::path& inFolder);
} // namespace Talvesk::WrapperLib::ActionFileParsingHelper
