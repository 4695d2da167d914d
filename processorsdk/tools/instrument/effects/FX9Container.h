#pragma once
// The instrument's effect section: three effect slots "FX1".."FX3" and the pass-through "FX4"
// on an orderable bus. Serial routing runs the slots one after another (a slot in send mode taps
// the chain and feeds a return added at the end); parallel routing runs them side by side on the
// same input and averages them. An input gain before the slots is divided out after them, and
// the whole section can be switched off (input copied through).
//
// A routing change fades the section's output out in the old routing and in again in the new
// one (25 ms each way): the two routings give different signals, and switching between them at
// a block boundary would click.
//
// Identifiers: 0-522 "FX1", 523-1045 "FX2", 1046-1568 "FX3", 1569 "FX4", 1570 "FX_Routing",
// 1571 "FX_Enable", 1572 "__FX_InGainCompensated". Inputs: 0, 1 audio; 2-4 modulation A of
// FX1-FX3 (send level and one effect input); 5-7 modulation B of FX1-FX3. Outputs 0, 1.
#include "processorsdk/tools/instrument/effects/FX9Section.h"

namespace Talvesk::Processor
{
// The template arguments carry no behaviour; the engine names the section FX9Container<0, 0>.
template <int32_t A, int32_t B> class FX9Container : public FX9Section
{
public:
    // inDelayModulationOption: the delay's modulation B goes to slot input 19 instead of 13
    // (the instrument builds its section with it on).
    explicit FX9Container(bool inDelayModulationOption = true) : FX9Section(inDelayModulationOption)
    {
    }
};
} // namespace Talvesk::Processor
