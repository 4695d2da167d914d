/*
 * Builds SQL text and its bound values in step: each Bind call adds one "?" and one value, so the
 * nth placeholder belongs to the nth value. Text added with operator<< must therefore contain no
 * placeholder of its own. The calls return the statement itself and can be chained.
 */
#include "jucetalvesklib/src/PresetBrowser/SqlStatement.h"

#include <charconv>

namespace Talvesk::JuceTalveskLib
{
SqlStatement& SqlStatement::Bind(std::string inText)
{
    mText += '?';
    mParams.emplace_back(std::move(inText));
    return *this;
}

SqlStatement& SqlStatement::Bind(int64_t inValue)
{
    mText += '?';
    mParams.emplace_back(inValue);
    return *this;
}

SqlStatement& SqlStatement::BindNull()
{
    mText += '?';
    mParams.emplace_back(SqlNull{});
    return *this;
}

SqlStatement& SqlStatement::BindList(const std::vector<std::string>& inTexts,
                                     std::string_view inSeparator)
{
    for (size_t i = 0; i < inTexts.size(); ++i)
    {
        if (i != 0)
            mText += inSeparator;
        Bind(inTexts[i]);
    }
    return *this;
}

SqlStatement& SqlStatement::BindList(const std::vector<int64_t>& inValues,
                                     std::string_view inSeparator)
{
    for (size_t i = 0; i < inValues.size(); ++i)
    {
        if (i != 0)
            mText += inSeparator;
        Bind(inValues[i]);
    }
    return *this;
}

// Adding both halves in the same order keeps placeholders and values aligned: "a = ?" with 1,
// followed by " AND b = ?" with 2, yields the values 1, 2.
SqlStatement& SqlStatement::Append(const SqlStatement& inOther)
{
    mText += inOther.mText;
    mParams.insert(mParams.end(), inOther.mParams.begin(), inOther.mParams.end());
    return *this;
}

// outKey is written only on success, so a caller's earlier value survives a refused text.
bool ParseKeyText(std::string_view inText, int64_t& outKey)
{
    if (inText.empty())
        return false;
    const char* first = inText.data();
    const char* last = first + inText.size();
    if (*first == '+')
        return false;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Stopping early counts as failure, which refuses "12a"; "9223372036854775808" fails as out of
    // range, one above the largest value.
    if (error != std::errc() || end != last)
        return false;
    outKey = value;
    return true;
}
} // namespace Talvesk::JuceTalveskLib
