#pragma once
// Discrete parameters whose item follows their value as the editor's controllers compute it
// (item count x value, truncated, within the items), for widgets that read item indexes while a
// test sets values. Items are given per id; other ids get the default list.
#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::Test
{
class FakeChoiceController : public FakeParameterController
{
public:
    using FakeParameterController::FakeParameterController;
    int32_t GetCurrentItemIndex() const override
    {
        const auto count = static_cast<int32_t>(mItems.size());
        return std::clamp(static_cast<int32_t>(static_cast<float>(count) * mValue), 0, std::max(count - 1, 0));
    }
};

class FakeChoiceControllerGenerator : public FakeControllerGenerator
{
public:
    UI::IParameterController* CreateController(int32_t inParamId, UI::SmartComponent*, UI::IViewControlled*) override
    {
        auto* made = new FakeChoiceController(inParamId, &mCalls);
        made->mMadeList = &mMade;
        mMade.push_back(made);
        const auto found = mItemsById.find(inParamId);
        made->mItems = found != mItemsById.end() ? found->second : mDefaultItems;
        return made;
    }
    // The live controller of a parameter id; throws when there is none.
    FakeParameterController& Param(int32_t inParamId)
    {
        for (FakeParameterController* made : mMade)
            if (made->mParamId == inParamId)
                return *made;
        throw std::runtime_error("no controller for " + std::to_string(inParamId));
    }

    std::map<int32_t, std::vector<std::string>> mItemsById;
    std::vector<std::string> mDefaultItems;
};
} // namespace Talvesk::Test
