#pragma once
// The fake controller generator with item texts given at creation, for widgets that check at
// construction that their parameter is discrete. Items are given per parameter id; other ids
// get the default list.
#include <map>
#include <string>
#include <vector>

#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::Test
{
class FakeDiscreteControllerGenerator : public FakeControllerGenerator
{
public:
    UI::IParameterController* CreateController(int32_t inParamId, UI::SmartComponent* inComponent,
                                               UI::IViewControlled* inView) override
    {
        auto* controller = static_cast<FakeParameterController*>(
            FakeControllerGenerator::CreateController(inParamId, inComponent, inView));
        const auto found = mItemsById.find(inParamId);
        controller->mItems = found != mItemsById.end() ? found->second : mDefaultItems;
        controller->mTakesSelection = false;
        return controller;
    }
    // The live controller of a parameter id, else null.
    FakeParameterController* Find(int32_t inParamId) const
    {
        for (FakeParameterController* controller : mMade)
            if (controller->mParamId == inParamId)
                return controller;
        return nullptr;
    }

    std::map<int32_t, std::vector<std::string>> mItemsById;
    std::vector<std::string> mDefaultItems;
};
} // namespace Talvesk::Test
