#pragma once
// An indicator light bound to one parameter: its brightness is the parameter's value, drawn as
// an image whose opacity follows the value, or as a background disc with a lit inner disc.
#include <cstdint>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

class Led : public UI::SmartComponent, public UI::IViewControlled
{
public:
    Led(const std::string& inName, UI::IParameterControllerGenerator* inGenerator, int32_t inParamId);
    ~Led() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void Draw(juce::Graphics& ioGraphics) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    bool HasValue() const { return mHasValue; }

private:
    float Value() const;

    int32_t mParamId = -1;
    bool mHasValue = false;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
