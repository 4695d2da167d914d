#pragma once
// Reads the shipped description into the parameter tables every time it is asked. LoadOnce reads
// a path once per process, so a fixture that empties the tables between cases and loads again
// would find them empty from the second case of a process on.
#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"

#include <string>

namespace Talvesk::Kelvane
{
class FreshDescriptionRead : public WrapperLib::ContentLoader
{
public:
    using WrapperLib::ContentLoader::ContentLoader;

    // 1 on success, 2 on failure, as LoadOnce.
    int32_t Read(const std::string& inPath, const std::string& inArgument)
    {
        mPath = inPath;
        return ReadContent(inArgument);
    }
};
} // namespace Talvesk::Kelvane
