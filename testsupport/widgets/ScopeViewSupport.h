#pragma once
// Pieces the display view tests share: a view that counts as on screen without a window, and
// the lookup of the controller a fake generator made for a parameter.
#include "testsupport/widgets/FakeParameterController.h"

#include <cstdint>
#include <stdexcept>

namespace Talvesk::Test
{
// A View on screen without a window: its timers and stream pulls run as when shown.
template <typename View>
class ShownView : public View
{
public:
    using View::View;

protected:
    bool IsDisplayed() const override { return true; }
};

// The controller made for parameter inId; throws when the view asked for none.
inline FakeParameterController& MadeController(const FakeControllerGenerator& inGenerator, int32_t inId)
{
    for (FakeParameterController* c : inGenerator.mMade)
        if (c->mParamId == inId)
            return *c;
    throw std::runtime_error("no controller");
}
} // namespace Talvesk::Test
