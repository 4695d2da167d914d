#pragma once
// The ZQ3 page on which the player edits a preset from the keyboard: three controls (part 1,
// part 2, master), each with an active parameter (0 none) and a value text. Without an active
// parameter the page says which control is edited; with one it shows the value and the
// parameter's name.
#include <array>
#include <string>

#include "wrapperlib/src/Midi/Controllers/Meltrix3/Screens/ZQ3Screen2L.h"

namespace Talvesk::WrapperLib
{
class ZQ3EditPresetScreen : public ZQ3ParamControlScreen
{
public:
    static constexpr int kMasterControl = 2;

    using ZQ3ParamControlScreen::ZQ3ParamControlScreen;

    void UpdateScreenContent(bool inDisplay) override;
    int GetActiveControl() const override { return mActiveControl; }
    int GetControlCount() const override { return 3; }
    void SetActiveControl(int inIndex) override;
    int GetControlActiveParam(int inIndex) const override;
    void SetControlActiveParam(int inIndex, int inParam) override;
    bool IsControlIdle(int inIndex) const override;
    std::string GetControlValueText(int inIndex) const override;
    // A new text of the active control shows at once.
    void SetControlValueText(int inIndex, const std::string& inText) override;
    std::string GetParamName(int inIndex, int inParam) const override;

private:
    static bool IsControl(int inIndex) { return inIndex >= 0 && inIndex < 3; }

    int mActiveControl = 0;
    std::array<int, 3> mActiveParams{};
    std::array<std::string, 3> mValueTexts;
};
} // namespace Talvesk::WrapperLib
