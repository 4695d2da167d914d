#pragma once
// Shows a selected note velocity, or a range of two, on a vertical scale from 1 (bottom) to 127
// (top): a short marker line at the right edge and the number beside it. Bound to no parameter;
// another component sets the velocities through the slot "SetSelectedVelocityRange".
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class VelocityViewer : public UI::SmartComponent
{
public:
    explicit VelocityViewer(const std::string& inName);

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void InitFromXML(const Node* inNode, const Node* inStyle, UI::SShared& ioShared) override;
    bool CreateSlot(const std::string& inName) override;
    void Draw(juce::Graphics& ioGraphics) override;

    void SetSelectedVelocityRange(int32_t inFirst, int32_t inSecond);
    // The marker line's y of a velocity on a component of height inHeight.
    static int32_t LineY(int32_t inVelocity, float inHeight, float inBand);
    int32_t GetFirst() const { return mFirst; }
    int32_t GetSecond() const { return mSecond; }
    float GetNotesHeight() const { return mNotesHeight; }

private:
    void DrawLine(juce::Graphics& ioGraphics, int32_t inVelocity, float inBand) const;
    void DrawNumber(juce::Graphics& ioGraphics, int32_t inVelocity, int32_t inTop, int32_t inHeight) const;

    int32_t mFirst = 0;
    int32_t mSecond = 0;
    float mNotesHeight = 20.0f;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
