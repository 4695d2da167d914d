/*
 * Turns titled parameter ids into a list ordered by role and keeps that list in step with the
 * slots of the binding. The ordering runs while the ParamList base is being built, and the
 * finished list then feeds the IViewControlled base, so both start from the same ids. Later
 * changes arrive through OnParamIdChanged, and widgets call RequireParam to insist that a role has
 * a parameter.
 */
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"

#include <algorithm>
#include <utility>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
std::string NameOf(const SmartComponent* inOwner, const char* inFallback)
{
    return inOwner != nullptr ? inOwner->getName().toStdString() : std::string(inFallback);
}

// Wraps the static ordering in a ParamList so it can run in the initializer list, before any
// member of the binding exists; this is why the owner is passed in rather than read through
// GetOwner().
ParamList OrderedList(SmartComponent* inOwner, size_t inRoleCount,
                      const std::vector<std::string>& inRoleNames,
                      const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles)
{
    return ParamList{IViewControlledWithParamList::OrderParamIdsByName(
        inOwner, inRoleCount, inRoleNames, inIds, inTitles)};
}
} // namespace

// ParamList is declared as the first base and is therefore built first; swapping the bases in the
// class would pass an unbuilt mIds to IViewControlled.
IViewControlledWithParamList::IViewControlledWithParamList(
    IParameterControllerGenerator* inGenerator, SmartComponent* inOwner, size_t inRoleCount,
    const std::vector<std::string>& inRoleNames, const std::vector<int32_t>& inIds,
    const std::vector<std::string>& inTitles)
    : ParamList(OrderedList(inOwner, inRoleCount, inRoleNames, inIds, inTitles)),
      IViewControlled(inGenerator, ParamList::mIds, inOwner)
{
}

IViewControlledWithParamList::IViewControlledWithParamList(
    IParameterControllerGenerator* inGenerator, SmartComponent* inOwner,
    ParamRoleDescription&& inDescription)
    : IViewControlledWithParamList(inGenerator, inOwner, inDescription.mRoleNames.size(),
                                   inDescription.mRoleNames, inDescription.mIds,
                                   inDescription.mTitles)
{
    // The delegated constructor only borrowed the vectors by reference, so the description may be
    // emptied only after it has finished.
    inDescription = ParamRoleDescription{};
}

std::vector<int32_t> IViewControlledWithParamList::OrderParamIdsByName(
    SmartComponent* inOwner, size_t inRoleCount, const std::vector<std::string>& inRoleNames,
    const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles)
{
    const std::string owner = NameOf(inOwner, "IViewControlledWithParamList");
    if (inRoleCount != inRoleNames.size())
        THROW_EXCEPTION(owner << " : param count and param name incompatible");
    // With roles note and velocity, titles {velocity} and ids {12}, the result is {-1, 12}. A
    // title given twice keeps the id of its last entry.
    std::vector<int32_t> ordered(inRoleCount, -1);
    // Titles and ids run parallel up to the last titled entry; untitled ids play no role.
    for (size_t i = 0; i < inTitles.size() && i < inIds.size(); ++i)
    {
        const auto role = std::find(inRoleNames.begin(), inRoleNames.end(), inTitles[i]);
        if (role == inRoleNames.end())
            THROW_EXCEPTION(owner << " : unsupported parameter " << inTitles[i]);
        ordered[static_cast<size_t>(role - inRoleNames.begin())] = inIds[i];
    }
    return ordered;
}

void IViewControlledWithParamList::OnParamIdChanged(int32_t inIndex, int32_t inParamId)
{
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    // Indices outside the role list change nothing here.
    if (inIndex >= 0 && static_cast<size_t>(inIndex) < ParamList::mIds.size())
        ParamList::mIds[static_cast<size_t>(inIndex)] = inParamId;
}

void IViewControlledWithParamList::RequireParam(size_t inIndex) const
{
    ThrowIfParamMissing(NameOf(GetOwner(), ""), inIndex);
}

void IViewControlledWithParamList::ThrowIfParamMissing(const std::string& inName,
                                                       size_t inIndex) const
{
    // Only a role inside the list can be reported as missing; an index past its end passes without
    // an exception.
    if (inIndex < ParamList::mIds.size() && ParamList::mIds[inIndex] == -1)
        THROW_EXCEPTION(inName << ": Missing required parameter "
                               << ".");
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
