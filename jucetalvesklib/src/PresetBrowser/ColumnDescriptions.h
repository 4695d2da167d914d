#pragma once
// The descriptions of every filter column read in one statement: the columns initialised while a
// scope lives on the thread take theirs from it instead of reading one statement each.
#include <map>
#include <string>

namespace Talvesk::JuceTalveskLib
{
class Database;

class ColumnDescriptionsScope
{
public:
    using Descriptions = std::map<std::string, std::string>;

    explicit ColumnDescriptionsScope(Database& ioDatabase);
    ~ColumnDescriptionsScope();
    ColumnDescriptionsScope(const ColumnDescriptionsScope&) = delete;
    ColumnDescriptionsScope& operator=(const ColumnDescriptionsScope&) = delete;

    // The descriptions (item name to text) of the column shown as inDisplayName, as the scope of
    // this thread read them from inDatabase; null without such a scope or when its read failed.
    static const Descriptions* Find(const Database& inDatabase, const std::string& inDisplayName);

private:
    const Database& mDatabase;
    std::map<std::string, Descriptions> mByColumn;
    bool mRead = false;
    ColumnDescriptionsScope* mOuter = nullptr;
};
} // namespace Talvesk::JuceTalveskLib
