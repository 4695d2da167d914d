/*
 * Reads the Descriptions table once, groups its rows by column display name, and answers lookups
 * from memory through a per-thread pointer to the innermost scope. Scopes nest as a stack:
 * construction pushes, destruction restores the outer one.
 */
#include "jucetalvesklib/src/PresetBrowser/ColumnDescriptions.h"

#include "jucetalvesklib/src/PresetBrowser/Database.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
thread_local ColumnDescriptionsScope* tActiveScope = nullptr;
} // namespace

ColumnDescriptionsScope::ColumnDescriptionsScope(Database& ioDatabase)
    : mDatabase(ioDatabase), mOuter(tActiveScope)
{
    // A column's name is unique within its column, so the rows give the same maps in any order.
    mRead = ioDatabase.IsLoaded() &&
            ioDatabase.execute("SELECT table_display_name, name, description FROM Descriptions",
                               [&](int inColumns, char** inValues, char**)
                               {
                                   if (inColumns >= 3 && inValues[0] && inValues[1] && inValues[2])
                                       mByColumn[inValues[0]].emplace(inValues[1], inValues[2]);
                                   return 0;
                               }) == 0;
    tActiveScope = this;
}

ColumnDescriptionsScope::~ColumnDescriptionsScope()
{
    // Scopes must end in reverse order on the thread that made them, or this restores the wrong
    // one.
    tActiveScope = mOuter;
}

const ColumnDescriptionsScope::Descriptions*
ColumnDescriptionsScope::Find(const Database& inDatabase, const std::string& inDisplayName)
{
    const ColumnDescriptionsScope* scope = tActiveScope;
    // Outer scopes are not searched, so an inner one on another database hides them.
    if (scope == nullptr || &scope->mDatabase != &inDatabase || !scope->mRead)
        return nullptr;
    // An empty map means the read found nothing for this column, unlike null.
    static const Descriptions kNone;
    const auto found = scope->mByColumn.find(inDisplayName);
    return found != scope->mByColumn.end() ? &found->second : &kNone;
}
} // namespace Talvesk::JuceTalveskLib
