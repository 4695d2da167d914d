#pragma once
// A fake controller generator whose controllers tell their view at once about a notified write,
// as the editor's parameter controllers do. Values, item texts and data are given per id; every
// write is recorded by the base generator.
#include <map>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::Test
{
class NotifyingParameterController : public FakeParameterController
{
public:
    NotifyingParameterController(int32_t inParamId, std::vector<ControllerCall>* ioCalls,
                                 UI::IViewControlled* inView)
        : FakeParameterController(inParamId, ioCalls), mView(inView)
    {
    }
    int32_t GetCurrentItemIndex() const override
    {
        const auto count = static_cast<int32_t>(mItems.size());
        if (count < 1)
            return 0;
        const auto index = static_cast<int32_t>(static_cast<float>(count) * mValue);
        return index < 0 ? 0 : (index >= count ? count - 1 : index);
    }
    void SetValueFromGui(float inValue, bool inNotify) override
    {
        FakeParameterController::SetValueFromGui(inValue, inNotify);
        if (inNotify && mView != nullptr)
            mView->UpdateViewFromModel(mParamId);
    }
    void SetDataFromGui(const uint8_t* inData, uint32_t inSize, bool inNotify) override
    {
        FakeParameterController::SetDataFromGui(inData, inSize, inNotify);
        if (inNotify && mView != nullptr)
            mView->UpdateViewFromModel(mParamId);
    }
    UI::IViewControlled* mView;
};

class NotifyingControllerGenerator : public FakeControllerGenerator
{
public:
    UI::IParameterController* CreateController(int32_t inParamId, UI::SmartComponent*,
                                               UI::IViewControlled* inView) override
    {
        auto* controller = new NotifyingParameterController(inParamId, &mCalls, inView);
        controller->mMadeList = &mMade;
        if (auto items = mItems.find(inParamId); items != mItems.end())
            controller->mItems = items->second;
        if (auto value = mValues.find(inParamId); value != mValues.end())
            controller->mValue = value->second;
        if (auto data = mData.find(inParamId); data != mData.end())
            controller->mData = data->second;
        if (auto name = mNames.find(inParamId); name != mNames.end())
            controller->mName = name->second;
        controller->mDataSize = mDataSize;
        mMade.push_back(controller);
        return controller;
    }
    // The live controller of an id (the one made last), else null.
    NotifyingParameterController* Find(int32_t inParamId) const
    {
        for (auto it = mMade.rbegin(); it != mMade.rend(); ++it)
            if ((*it)->mParamId == inParamId)
                return static_cast<NotifyingParameterController*>(*it);
        return nullptr;
    }
    // Sets a value as the host would, in every controller of the id, then tells their views.
    void Set(int32_t inParamId, float inValue)
    {
        std::vector<NotifyingParameterController*> bound;
        for (FakeParameterController* controller : mMade)
            if (controller->mParamId == inParamId)
                bound.push_back(static_cast<NotifyingParameterController*>(controller));
        for (NotifyingParameterController* controller : bound)
            controller->mValue = inValue;
        for (NotifyingParameterController* controller : bound)
            if (controller->mView != nullptr)
                controller->mView->UpdateViewFromModel(inParamId);
    }
    float Value(int32_t inParamId) const
    {
        const auto* controller = Find(inParamId);
        return controller != nullptr ? controller->mValue : -1.0f;
    }

    std::map<int32_t, float> mValues;
    std::map<int32_t, std::vector<std::string>> mItems;
    std::map<int32_t, std::vector<uint8_t>> mData;
    std::map<int32_t, std::string> mNames;
    // The data size every controller declares (0: none holds data).
    int32_t mDataSize = 0;
};
} // namespace Talvesk::Test
