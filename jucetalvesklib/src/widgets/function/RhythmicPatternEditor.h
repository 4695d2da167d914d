#pragma once
// An on/off pattern of up to 16 steps and its length, kept in one 17-byte data parameter
// (byte 0 the length in use, byte 1 + i step i) beside a discrete parameter whose item texts
// are the allowed lengths. The steps are the toggle buttons the description places inside the
// editor; the editor draws nothing itself. A block of another size is refused (logged), and
// buttons past the 16th are not steps.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
class Button;

namespace DeclarativeUI
{
struct WidgetRequest;
}

class RhythmicPatternEditor : public DeclarativeUI::SmartComponent,
                              public DeclarativeUI::IViewControlledWithParamList,
                              public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr size_t kSteps = 16;
    static constexpr size_t kBlockSize = 1 + kSteps;
    enum Role : size_t
    {
        kPattern = 0,
        kLength = 1,
    };
    static const std::vector<std::string>& RoleNames();

    // Throws CException when "pattern" is missing, is no data parameter of 17 bytes, or
    // "length" is not discrete with integer item texts.
    RhythmicPatternEditor(const std::string& inName, DeclarativeUI::ParamRoleDescription&& inParams);
    ~RhythmicPatternEditor() override;

    // The widget factory's creator for "rhythmic-pattern-editor".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;

    const std::array<uint8_t, kBlockSize>& GetBlock() const { return mBlock; }
    const std::vector<uint8_t>& GetLengthChoices() const { return mLengthChoices; }
    const std::vector<Button*>& GetStepButtons() const { return mStepButtons; }

private:
    int32_t RoleId(Role inRole) const { return mIds[inRole]; }
    void WriteBlock();
    void CollectButtons(juce::Component& inParent);

    std::vector<Button*> mStepButtons;
    std::vector<uint8_t> mLengthChoices;
    std::array<uint8_t, kBlockSize> mBlock{};
};

// Registers "rhythmic-pattern-editor" with the widget factory; false when it was refused (logged).
bool RegisterRhythmicPatternWidget();
} // namespace Talvesk::JuceTalveskLib
