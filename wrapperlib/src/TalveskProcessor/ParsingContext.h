#pragma once
// The tables shared by every reader of one description document: declared and cached item
// lists, the two constant tables, the included documents, the file being read and the
// parameter table being filled. A standalone context (no table, no loader) serves the
// parameter-info modifier actions, which read mapping attributes with the same rules.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/strings/ConstantSubstitution.h"
#include "basictools/xml/LoadXmlDocument.h"
#include "wrapperlib/src/TalveskProcessor/ContentLoader.h"

namespace Talvesk::WrapperLib
{
class ContentLoader::ParsingContext
{
public:
    ParsingContext(InstrumentParamDesc* inTable, ContentLoader* inOwner);
    ~ParsingContext();
    ParsingContext(const ParsingContext&) = delete;
    ParsingContext& operator=(const ParsingContext&) = delete;

    // Numeric expression over the numeric constants.
    double Evaluate(std::string_view inExpression) const;
    // Text-constant substitution.
    std::string SubstituteText(const std::string& inText) const;

    // Counts items created during the read against kMaxItemsPerRead.
    void ChargeItems(uint64_t inCount, std::string_view inName);

    std::unordered_map<std::string, ParamItemList*> mItemLists;
    ExpressionVariableHashMap mNumericConstants;
    ConstantTable mTextConstants;
    std::map<std::filesystem::path, std::unique_ptr<XmlDocument>> mIncludeCache;
    std::filesystem::path mCurrentFilePath;
    InstrumentParamDesc* mParamTable = nullptr;
    ContentLoader* mOwner = nullptr;

    // Files being read, outermost first: an include of one of them would never end.
    std::vector<std::filesystem::path> mIncludeStack;
    // Nested sections, blocks, ifs and includes being read.
    int mDepth = 0;
    uint64_t mItemCount = 0;
};

// Enters one nesting level for the current file; refuses past kMaxNestingDepth.
class DescriptionNestingScope
{
public:
    explicit DescriptionNestingScope(ContentLoader::ParsingContext& ioContext);
    ~DescriptionNestingScope() { --mContext.mDepth; }
    DescriptionNestingScope(const DescriptionNestingScope&) = delete;
    DescriptionNestingScope& operator=(const DescriptionNestingScope&) = delete;

private:
    ContentLoader::ParsingContext& mContext;
};

// Makes an included file the current one (and the innermost of the include stack) while it is
// read; restores the including file afterwards, also when the read throws.
class IncludedFileScope
{
public:
    IncludedFileScope(ContentLoader::ParsingContext& ioContext,
                      const std::filesystem::path& inPath);
    ~IncludedFileScope();
    IncludedFileScope(const IncludedFileScope&) = delete;
    IncludedFileScope& operator=(const IncludedFileScope&) = delete;

private:
    ContentLoader::ParsingContext& mContext;
    std::filesystem::path mPrevious;
};
} // namespace Talvesk::WrapperLib
