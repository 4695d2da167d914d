/*
 * Keeps the shared state and the limits of one description read. Expressions and texts are
 * resolved against the context's constant tables, and ChargeItems bounds the list items created.
 * The two scope classes track nesting depth and the current file, undoing their change on
 * destruction, so they must end innermost first.
 */
#include "wrapperlib/src/TalveskProcessor/ParsingContext.h"

#include <algorithm>

#include "basictools/exception/CException.h"
#include "basictools/strings/PathToUtf8String.h"

namespace Talvesk::WrapperLib
{
ContentLoader::ParsingContext::ParsingContext(InstrumentParamDesc* inTable, ContentLoader* inOwner)
    : mParamTable(inTable), mOwner(inOwner)
{
}

ContentLoader::ParsingContext::~ParsingContext() = default;

double ContentLoader::ParsingContext::Evaluate(std::string_view inExpression) const
{
    return ArithmeticExpression::Evaluate(inExpression, mNumericConstants);
}

std::string ContentLoader::ParsingContext::SubstituteText(const std::string& inText) const
{
    return GetConstantValue(inText, mTextConstants);
}

void ContentLoader::ParsingContext::ChargeItems(uint64_t inCount, std::string_view inName)
{
    // Compares with what is left instead of adding first, since a huge inCount could wrap the sum.
    // With 10 items left, 10 pass and 11 throw; the count is unchanged after a throw.
    if (inCount > kMaxItemsPerRead - std::min(mItemCount, kMaxItemsPerRead))
        THROW_EXCEPTION(inName << ": the description creates more than " << kMaxItemsPerRead
                               << " list items");
    mItemCount += inCount;
}

DescriptionNestingScope::DescriptionNestingScope(ContentLoader::ParsingContext& ioContext)
    : mContext(ioContext)
{
    // Tested before the increment: a constructor that throws gets no destructor call, so the depth
    // would stay one too high.
    if (mContext.mDepth >= ContentLoader::kMaxNestingDepth)
        THROW_EXCEPTION("Nesting of blocks, ifs and includes deeper than "
                        << ContentLoader::kMaxNestingDepth << " levels in "
                        << PathToUtf8String(mContext.mCurrentFilePath));
    ++mContext.mDepth;
}

IncludedFileScope::IncludedFileScope(ContentLoader::ParsingContext& ioContext,
                                     const std::filesystem::path& inPath)
    : mContext(ioContext), mPrevious(ioContext.mCurrentFilePath)
{
    const auto& stack = mContext.mIncludeStack;
    // Looks only at files still open, so the same file may be included again once its scope has
    // ended. Paths compare as spelled, so callers need one consistent form for each file.
    if (std::find(stack.begin(), stack.end(), inPath) != stack.end())
        THROW_EXCEPTION("xml file '" << PathToUtf8String(inPath)
                                     << "' includes itself (included from '"
                                     << PathToUtf8String(mPrevious) << "').");
    mContext.mIncludeStack.push_back(inPath);
    mContext.mCurrentFilePath = inPath;
}

IncludedFileScope::~IncludedFileScope()
{
    mContext.mIncludeStack.pop_back();
    mContext.mCurrentFilePath = mPrevious;
}
} // namespace Talvesk::WrapperLib
