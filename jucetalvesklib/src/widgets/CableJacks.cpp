/*
 * Builds the two jack widgets of a cable manager from their elements and registers them with the
 * widget factory. A creator gathers the settings through the request's shared data and style and
 * hands them to the constructor. The jacks run no logic of their own here; the manager later reads
 * the values back through the getters.
 */
#include "jucetalvesklib/src/widgets/CableJacks.h"

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/EffectPedalVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib
{
namespace CableJacksV = EffectPedalVocabulary;

std::unique_ptr<DeclarativeUI::SmartComponent> CableInput::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* style = shared.GetStyleNode(&ioRequest.mNode);
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const DrawableXml::Reader read(&ioRequest.mNode, style, shared);
    // An index left out becomes -1, which the manager takes as not given: it then frees the jack
    // to its own none value and offers no bypass entry.
    return std::make_unique<CableInput>(
        ioRequest.mTitle, params.mId, read.Int(CableJacksV::kNoneIndexAttributeName).value_or(-1),
        read.Int(CableJacksV::kBypassIndexAttributeName).value_or(-1));
}

std::unique_ptr<DeclarativeUI::SmartComponent> CableOutput::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* style = shared.GetStyleNode(&ioRequest.mNode);
    // The target is the element's own: a style cannot name what an output stands for.
    const auto* named = ioRequest.mNode.first_attribute(CableJacksV::kOutTargetAttributeName.data(),
                                                        CableJacksV::kOutTargetAttributeName.size());
    if (named == nullptr)
        throw CException("Attribute (" + std::string(CableJacksV::kOutTargetAttributeName) + ") required not defined",
                         "jucetalvesklib/src/widgets/CableJacks", __LINE__);
    // Constants are expanded here because the manager looks for this exact text among the
    // parameter's item names and throws when it isn't there.
    std::string target = shared.ExpandConstants(std::string(named->value(), named->value_size()));
    // Stays fully transparent when no colour attribute is found, and the cable takes this colour
    // over as it is.
    juce::Colour colour(0x00000000u);
    if (const auto* attribute = XMLUtils::FindAttribute(CableJacksV::kCableColorAttributeName, &ioRequest.mNode, style))
        colour = AColour::GetColourFromAttribute(attribute, shared);
    return std::make_unique<CableOutput>(ioRequest.mTitle, std::move(target), colour);
}

bool RegisterCableJackWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"cableinput", {}, 0, &CableInput::Create});
    batch.Widget({"cableoutput", {}, 0, &CableOutput::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
