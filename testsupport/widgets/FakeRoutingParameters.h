#pragma once
// Parameters for routing tests: one value per parameter id, shared by every controller, so that a
// binding that re-points a slot at another id reads and writes that id's value, as the editor's
// controllers do. Ids may have item names (discrete) and a value mapping. Writes are recorded as
// "id=value" (with " notify" when the flag was set).
// Header-only: it needs the UI library, which the shared support library does not link.
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/widgets/FakeParameterController.h"

namespace Talvesk::Test
{
class FakeRoutingParameters : public FakeControllerGenerator
{
public:
    class Controller : public FakeParameterController
    {
    public:
        Controller(FakeRoutingParameters& inOwner, int32_t inId)
            : FakeParameterController(inId, nullptr), mOwner(inOwner)
        {
        }
        float GetValue() const override { return mOwner.Value(mParamId); }
        float GetNormalizedValue() const override { return mOwner.Value(mParamId); }
        float GetPlainValue() const override
        {
            return mOwner.mMappings.count(mParamId) != 0
                       ? mOwner.mMappings.at(mParamId).ToValue(mOwner.Value(mParamId))
                       : mOwner.Value(mParamId);
        }
        bool IsDiscrete() const override { return !GetItemNames().empty(); }
        int32_t GetItemCount() const override { return static_cast<int32_t>(GetItemNames().size()); }
        int32_t GetCurrentItemIndex() const override
        {
            const int32_t count = GetItemCount();
            if (count < 1)
                return 0;
            const auto index = static_cast<int32_t>(static_cast<float>(count) * GetValue());
            return index < 0 ? 0 : (index >= count ? count - 1 : index);
        }
        const std::vector<std::string>& GetItemNames() const override
        {
            static const std::vector<std::string> sNone;
            const auto found = mOwner.mItems.find(mParamId);
            return found == mOwner.mItems.end() ? sNone : found->second;
        }
        const MappingTools::ValueMapping& GetValueMapping() const override
        {
            const auto found = mOwner.mMappings.find(mParamId);
            return found == mOwner.mMappings.end() ? mMapping : found->second;
        }
        void SetValueFromGui(float inValue, bool inNotify) override
        {
            mOwner.mValues[mParamId] = inValue;
            std::ostringstream text;
            text << mParamId << "=" << inValue << (inNotify ? " notify" : "");
            mOwner.mWrites.push_back(text.str());
        }

    private:
        FakeRoutingParameters& mOwner;
    };

    UI::IParameterController* CreateController(int32_t inParamId, UI::SmartComponent*,
                                               UI::IViewControlled*) override
    {
        return new Controller(*this, inParamId);
    }
    void RebindController(UI::IParameterController* ioController, int32_t inParamId) override
    {
        static_cast<Controller*>(ioController)->mParamId = inParamId;
    }

    // Unset ids read inDefault (0.5, a neutral amount).
    float Value(int32_t inId) const
    {
        const auto found = mValues.find(inId);
        return found == mValues.end() ? mDefault : found->second;
    }
    // A discrete parameter of inCount values named "<prefix>0", "<prefix>1", ...
    void MakeDiscrete(int32_t inId, int32_t inCount, const std::string& inPrefix = "v")
    {
        std::vector<std::string>& items = mItems[inId];
        items.clear();
        for (int32_t i = 0; i < inCount; ++i)
            items.push_back(inPrefix + std::to_string(i));
        if (mValues.count(inId) == 0)
            mValues[inId] = 0.0f;
    }
    std::vector<std::string> TakeWrites()
    {
        std::vector<std::string> writes;
        writes.swap(mWrites);
        return writes;
    }

    std::map<int32_t, float> mValues;
    std::map<int32_t, std::vector<std::string>> mItems;
    std::map<int32_t, MappingTools::ValueMapping> mMappings;
    std::vector<std::string> mWrites;
    float mDefault = 0.5f;
};
} // namespace Talvesk::Test
