/*
 * Shows one bound parameter as a whole number followed by a unit. Create reads the scale limits,
 * the unit and the parameter id from the element and hands them to the constructor, which sets the
 * first text. Later model updates take the same route through RefreshText, which asks the
 * controller for its normalised value and lets FormatValue map it onto the scale. The limits and
 * the unit come in through the constructor, so an update needs nothing but the current value.
 */
#include "jucetalvesklib/src/widgets/ParamLabel.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
int32_t RequiredInt(const char* inName, const rapidxml::xml_node<char>& inNode,
                    DeclarativeUI::SShared& ioShared)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, &inNode, ioShared.GetStyleNode(&inNode));
    if (attribute == nullptr)
        THROW_EXCEPTION("Attribute (" << inName << ") required not defined");
    // Copied by size because rapidxml need not end a value with a zero, while strtol needs one.
    const std::string text(attribute->value(), attribute->value_size());
    // strtol sets errno on overflow but never clears it, so an ERANGE left by an earlier call
    // would reject a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // No digits leaves end at the start of the text. The two limit tests matter where long has 64
    // bits and a value such as 3000000000 parses without ERANGE.
    if (end == text.c_str() || errno == ERANGE || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
        THROW_EXCEPTION("Attribute (" << inName << ") is not an integer: " << text);
    return static_cast<int32_t>(value);
}
} // namespace

ParamLabel::ParamLabel(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                       int32_t inParamId, const std::string& inUnit, int32_t inMin, int32_t inMax)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamId, this), mUnit(inUnit), mMin(inMin),
      mMax(inMax)
{
    RefreshText();
}

ParamLabel::~ParamLabel() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> ParamLabel::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const auto* unit = XMLUtils::FindAttribute("unit", &node, shared.GetStyleNode(&node));
    const std::string unitText =
        unit == nullptr ? std::string() : shared.ExpandConstants(std::string(unit->value(), unit->value_size()));
    const int32_t minimum = RequiredInt("min-val", node, shared);
    const int32_t maximum = RequiredInt("max-val", node, shared);
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&node, ioRequest.mTitle, shared, "param");
    return std::make_unique<ParamLabel>(ioRequest.mTitle, &ioRequest.mBuilder, params.mId, unitText, minimum,
                                        maximum);
}

void ParamLabel::UpdateViewFromModel(int32_t)
{
    GuardUi("ParamLabel update", [&] { RefreshText(); });
}

std::string ParamLabel::FormatValue(float inNormalised, int32_t inMin, int32_t inMax, const std::string& inUnit)
{
    // Both limits become floats before the subtraction, so a span wider than int32_t cannot
    // overflow. From 0 to 127, a value of 0.5 gives 63.5 and is shown as 63.
    const float scaled = static_cast<float>(inMin) +
                         (static_cast<float>(inMax) - static_cast<float>(inMin)) * inNormalised;
    // Out-of-range or NaN values would make the conversion undefined: clamp to the int range.
    int32_t value = 0;
    // 2147483520 is the largest float below 2^31, and the next float is already too big for
    // int32_t. NaN fails all three tests and leaves 0.
    if (scaled >= 2147483520.f)
        value = std::numeric_limits<int32_t>::max();
    else if (scaled <= -2147483648.f)
        value = std::numeric_limits<int32_t>::min();
    else if (scaled == scaled)
        value = static_cast<int32_t>(scaled);
    return std::to_string(value) + " " + inUnit;
}

void ParamLabel::RefreshText()
{
    DeclarativeUI::IParameterController* controller = FindParamController(-1);
    if (controller == nullptr)
        return;
    SetText(FormatValue(controller->GetNormalizedValue(), mMin, mMax, mUnit));
    repaint();
}

bool RegisterParamLabelWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"param-label", {}, 0, &ParamLabel::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
