/*
 * Keeps the value text and active parameter of three controls and turns the active control into
 * the page's two lines. SetActiveControl and SetControlActiveParam only store state;
 * UpdateScreenContent reads it and picks between the parameter and title layouts of the base
 * class, so such a change shows once that method runs. SetControlValueText is different: it writes
 * a new text to the line itself when its control is active.
 */
#include "wrapperlib/src/Midi/Controllers/Meltrix3/Screens/ZQ3EditPresetScreen.h"

namespace Talvesk::WrapperLib
{
void ZQ3EditPresetScreen::UpdateScreenContent(bool inDisplay)
{
    const int control = mActiveControl;
    if (!IsControl(control))
        return;
    const int param = mActiveParams[static_cast<size_t>(control)];
    if (param != 0)
        ShowParameterLines(mValueTexts[static_cast<size_t>(control)], GetParamName(control, param));
    else
        ShowTitleLines(ZQ3Format::kIconEdit, "EDIT PRESET",
                       control == kMasterControl ? std::string("EDITING MASTER")
                                                 : "EDITING PART " + std::to_string(control + 1));
    if (inDisplay)
        Display(false);
}

void ZQ3EditPresetScreen::SetActiveControl(int inIndex)
{
    if (IsControl(inIndex))
        mActiveControl = inIndex;
}

int ZQ3EditPresetScreen::GetControlActiveParam(int inIndex) const
{
    // 5 lies outside the 0 to 4 that SetControlActiveParam accepts, so a bad index never looks
    // like an idle control or a stored parameter.
    return IsControl(inIndex) ? mActiveParams[static_cast<size_t>(inIndex)] : 5;
}

void ZQ3EditPresetScreen::SetControlActiveParam(int inIndex, int inParam)
{
    if (IsControl(inIndex) && inParam >= 0 && inParam < 5)
        mActiveParams[static_cast<size_t>(inIndex)] = inParam;
}

bool ZQ3EditPresetScreen::IsControlIdle(int inIndex) const
{
    return IsControl(inIndex) && mActiveParams[static_cast<size_t>(inIndex)] == 0;
}

std::string ZQ3EditPresetScreen::GetControlValueText(int inIndex) const
{
    return IsControl(inIndex) ? mValueTexts[static_cast<size_t>(inIndex)] : std::string();
}

void ZQ3EditPresetScreen::SetControlValueText(int inIndex, const std::string& inText)
{
    if (!IsControl(inIndex) || mValueTexts[static_cast<size_t>(inIndex)] == inText)
        return;
    mValueTexts[static_cast<size_t>(inIndex)] = inText;
    if (inIndex == mActiveControl)
        SetLineText(0, inText);
    Display(false);
}

std::string ZQ3EditPresetScreen::GetParamName(int inIndex, int inParam) const
{
    if (inIndex == kMasterControl)
    {
        static const char* const kMaster[] = {"BASS", "MID", "TREBLE", "VOLUME"};
        // Parameters count from 1, as 0 means none: 3 on the master gives "TREBLE", entry 2 of the
        // table.
        return inParam >= 1 && inParam <= 4 ? kMaster[inParam - 1] : "";
    }
    if (inParam == 1)
        return "PAN";
    if (inParam == 2)
        return "VOLUME";
    return "";
}
} // namespace Talvesk::WrapperLib
