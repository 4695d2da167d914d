#pragma once
// A modulation destination for manager and editor tests: a component bound to three parameter
// slots (amount 0, on/off 1, assigned state 2) that answers the destination interface and records
// what it was told.
// Header-only: it needs the UI library, which the shared support library does not link.
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/ModulationManagerDest.h"

namespace Talvesk::Test
{
class FakeModulationDestination : public JuceTalveskLib::DeclarativeUI::SmartComponent,
                                  public JuceTalveskLib::DeclarativeUI::IViewControlled,
                                  public JuceTalveskLib::ModulationManagerDest
{
public:
    FakeModulationDestination(const std::string& inName,
                              JuceTalveskLib::DeclarativeUI::IParameterControllerGenerator* inGenerator,
                              int32_t inFirstId)
        : SmartComponent(inName),
          IViewControlled(inGenerator, std::vector<int32_t>{inFirstId, inFirstId + 1, inFirstId + 2}, this)
    {
    }
    void UpdateViewFromModel(int32_t inParamId) override { mRefreshed.push_back(inParamId); }
    int32_t GetModAmountParamIndex() const override { return 0; }
    int32_t GetModActivatedParamIndex() const override { return mActivatedIndex; }
    int32_t GetAssignedParamIndex() const override { return mAssignedIndex; }
    void SetDestinationIndex(int32_t inIndex) override { mDestIndex = inIndex; }
    float GetNeutralAmount() const override { return mNeutral; }
    void SetModulationEnabled(bool inEnabled) override { mEnabled.push_back(inEnabled); }

    int32_t mActivatedIndex = 1;
    int32_t mAssignedIndex = 2;
    float mNeutral = 0.5f;
    int32_t mDestIndex = -1;
    std::vector<int32_t> mRefreshed;
    std::vector<bool> mEnabled;
};
} // namespace Talvesk::Test
