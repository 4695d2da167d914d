#pragma once
// A modulation manager for destination tests: components are registered (numbered in order),
// and a change of the current source re-binds each destination's amount and activation slots to
// the parameters the test's tables give, refreshes it and tells it whether it may be modulated.
// What it did is logged in order.
// Header-only: it needs the UI library, which the shared support library does not link.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/ModulationManagerDest.h"

namespace Talvesk::Test
{
class FakeModulationManager
{
public:
    using Dest = JuceTalveskLib::ModulationManagerDest;
    // (source, destination) -> parameter id; -1 for none.
    using ParamTable = std::function<int32_t(int32_t, int32_t)>;
    using Permission = std::function<bool(int32_t, int32_t)>;

    // False (and nothing registered) for a component that is not a destination.
    bool Register(JuceTalveskLib::DeclarativeUI::SmartComponent& ioComponent)
    {
        auto* dest = dynamic_cast<Dest*>(&ioComponent);
        if (dest == nullptr)
            return false;
        const auto index = static_cast<int32_t>(mDestinations.size());
        dest->SetDestinationIndex(index);
        mDestinations.push_back(
            {dest, dynamic_cast<JuceTalveskLib::DeclarativeUI::IViewControlled*>(&ioComponent), index});
        return true;
    }

    void SetCurrentSource(std::optional<int32_t> inSource)
    {
        for (const Entry& entry : mDestinations)
        {
            if (!inSource)
            {
                Log("enabled " + std::to_string(entry.mIndex) + " 0");
                entry.mDest->SetModulationEnabled(false);
                continue;
            }
            Rebind(entry, entry.mDest->GetModAmountParamIndex(), mAmountParam, *inSource);
            Rebind(entry, entry.mDest->GetModActivatedParamIndex(), mActivatedParam, *inSource);
            const bool allowed = !mMayModulate || mMayModulate(*inSource, entry.mIndex);
            Log("enabled " + std::to_string(entry.mIndex) + (allowed ? " 1" : " 0"));
            entry.mDest->SetModulationEnabled(allowed);
        }
    }

    ParamTable mAmountParam;
    ParamTable mActivatedParam;
    Permission mMayModulate;
    // "bind <dest> <slot> <param>", "enabled <dest> 0|1".
    std::vector<std::string> mLog;

private:
    struct Entry
    {
        Dest* mDest = nullptr;
        JuceTalveskLib::DeclarativeUI::IViewControlled* mBinding = nullptr;
        int32_t mIndex = -1;
    };

    void Rebind(const Entry& inEntry, int32_t inSlot, const ParamTable& inTable, int32_t inSource)
    {
        if (inSlot < 0 || !inTable || inEntry.mBinding == nullptr)
            return;
        const int32_t param = inTable(inSource, inEntry.mIndex);
        if (param < 0)
            return;
        Log("bind " + std::to_string(inEntry.mIndex) + " " + std::to_string(inSlot) + " " +
            std::to_string(param));
        inEntry.mBinding->SetParamIdAtIdx(inSlot, param);
        inEntry.mBinding->UpdateViewFromModel(param);
    }
    void Log(std::string inLine) { mLog.push_back(std::move(inLine)); }

    std::vector<Entry> mDestinations;
};
} // namespace Talvesk::Test
