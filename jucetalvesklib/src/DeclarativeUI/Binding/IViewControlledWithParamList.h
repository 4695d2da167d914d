#pragma once
// The binding of widgets whose parameters play fixed roles (a keyboard selector's note and
// velocity): the titled "multiple_params" of the element name the roles, and param slot i
// always belongs to role i, empty when the element did not give that role.
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
// One id per role of the widget, in role order; -1 for a role not given.
struct ParamList
{
    std::vector<int32_t> mIds;
};

// What a widget factory hands over: its role table and what the parameter attributes found.
struct ParamRoleDescription
{
    std::vector<std::string> mRoleNames;
    std::vector<std::string> mTitles;
    std::vector<int32_t> mIds;
    IParameterControllerGenerator* mGenerator = nullptr;
};

class IViewControlledWithParamList : public ParamList, public IViewControlled
{
public:
    IViewControlledWithParamList(IParameterControllerGenerator* inGenerator,
                                 SmartComponent* inOwner, size_t inRoleCount,
                                 const std::vector<std::string>& inRoleNames,
                                 const std::vector<int32_t>& inIds,
                                 const std::vector<std::string>& inTitles);
    // The description's vectors are consumed.
    IViewControlledWithParamList(IParameterControllerGenerator* inGenerator,
                                 SmartComponent* inOwner, ParamRoleDescription&& inDescription);
    ~IViewControlledWithParamList() override = default;

    // The ids in role order. Throws CException for a role count that differs from the role
    // table and for a title that names no role (case-sensitive).
    static std::vector<int32_t> OrderParamIdsByName(SmartComponent* inOwner, size_t inRoleCount,
                                                    const std::vector<std::string>& inRoleNames,
                                                    const std::vector<int32_t>& inIds,
                                                    const std::vector<std::string>& inTitles);

    void OnParamIdChanged(int32_t inIndex, int32_t inParamId) override;
    // Throws "<owner>: Missing required parameter ." when role inIndex has no parameter.
    void RequireParam(size_t inIndex) const;
    void ThrowIfParamMissing(const std::string& inName, size_t inIndex) const;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
