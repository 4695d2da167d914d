#pragma once
// One SQL statement and the values bound to its "?" placeholders, built side by side so that a
// value from outside the program (a file's content, a path, a typed name, a search text) never
// becomes part of the statement's text. Table and column names, fixed conditions and keys the
// program printed from integers are written as text; everything else is bound.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Talvesk::JuceTalveskLib
{
struct SqlNull
{
    bool operator==(const SqlNull&) const = default;
};
using SqlValue = std::variant<std::string, int64_t, SqlNull>;
using SqlParams = std::vector<SqlValue>;

class SqlStatement
{
public:
    SqlStatement() = default;
    explicit SqlStatement(std::string_view inText) : mText(inText) {}

    // Statement text the program wrote itself.
    SqlStatement& operator<<(std::string_view inText)
    {
        mText += inText;
        return *this;
    }
    // A placeholder and its value.
    SqlStatement& Bind(std::string inText);
    SqlStatement& Bind(const char* inText) { return Bind(std::string(inText)); }
    SqlStatement& Bind(int64_t inValue);
    SqlStatement& BindNull();
    // One placeholder per text, separated by inSeparator ("?, ?, ?"); nothing for none.
    SqlStatement& BindList(const std::vector<std::string>& inTexts,
                           std::string_view inSeparator = ", ");
    SqlStatement& BindList(const std::vector<int64_t>& inValues,
                           std::string_view inSeparator = ", ");
    // Another statement's text and values after this one's.
    SqlStatement& Append(const SqlStatement& inOther);

    const std::string& Text() const { return mText; }
    const SqlParams& Params() const { return mParams; }
    bool IsEmpty() const { return mText.empty(); }

private:
    std::string mText;
    SqlParams mParams;
};

// The decimal key text of the database ("12"), strictly: digits only, optionally one leading
// '-', fitting 64 bits. False for anything else, so that a key that is no number never reaches
// a statement.
bool ParseKeyText(std::string_view inText, int64_t& outKey);
} // namespace Talvesk::JuceTalveskLib
