#pragma once
// A button that only holds its toggle state, for widgets that drive buttons they find by name.
// Header-only: it needs the UI library, which the shared support library does not link.
#include <string>

#include "jucetalvesklib/src/widgets/buttons/ButtonBase.h"

namespace Talvesk::Test
{
class FakeToggleButton : public JuceTalveskLib::ButtonBase
{
public:
    explicit FakeToggleButton(const std::string& inName) : ButtonBase(inName) {}
    bool GetToggleState() const override { return mOn; }
    void SetToggleState(bool inState) override { mOn = inState; }

    bool mOn = false;
};
} // namespace Talvesk::Test
