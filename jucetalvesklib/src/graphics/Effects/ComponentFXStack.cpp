/*
 * Turns numbered XML attributes into a list of shadow effects, copies such a list to another
 * component and paints it layer by layer. CreateFromXML picks a class by type name, fills its
 * shadow, then its layer, approximation, cache and on flags, and appends it. CopyTo makes the same
 * choice of class from the type name of a live effect, so a new effect type needs a branch in
 * both. The order of the vector is the paint order within a layer, which makes the attribute
 * numbers decide what lies on top.
 */
#include "jucetalvesklib/src/graphics/Effects/ComponentFXStack.h"

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "constants/PluginMainConstants.h"
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
namespace FxKeys = PluginMainConstants;

// "fx<number>": the effect's type; "fx<number>-" the prefix of its other attributes.
std::string EffectAttribute(int inNumber)
{
    return std::string(FxKeys::kEffectAttributePrefix) + std::to_string(inNumber);
}

std::string EffectType(int inNumber, const ComponentFXStack::Node* inNode,
                       const ComponentFXStack::Node* inStyleNode, const BasicShared& inShared)
{
    // An absent attribute and one that expands to empty text both come back as an empty string,
    // and CreateFromXML treats either as the end of the list.
    return DrawableXml::ExpandedText(EffectAttribute(inNumber), inNode, inStyleNode, inShared)
        .value_or("");
}

bool BoolOr(const std::string& inName, const ComponentFXStack::Node* inNode,
            const ComponentFXStack::Node* inStyleNode, const BasicShared& inShared, bool inDefault)
{
    // The default applies just when the attribute gives no value, so an explicit false is kept
    // even where the default is true.
    return DrawableXml::Bool(inName, inNode, inStyleNode, inShared).value_or(inDefault);
}

// The effect's "<type>-allow-approximation" (inKey), on when unset.
bool AllowApproximation(const std::string& inPrefix, std::string_view inKey,
                        const ComponentFXStack::Node* inNode,
                        const ComponentFXStack::Node* inStyleNode, const BasicShared& inShared)
{
    return BoolOr(inPrefix + std::string(inKey), inNode, inStyleNode, inShared, true);
}

// An inner shadow paints over the children (layer 2) with "<type>-over-children" (inKey),
// else under them (layer 1).
int32_t InnerShadowLayer(const std::string& inPrefix, std::string_view inKey,
                         const ComponentFXStack::Node* inNode,
                         const ComponentFXStack::Node* inStyleNode, const BasicShared& inShared)
{
    return BoolOr(inPrefix + std::string(inKey), inNode, inStyleNode, inShared, false) ? 2 : 1;
}
} // namespace

// The result belongs to the caller and is null when there is no first effect. If an effect fails
// to load, the exception destroys the stack built so far, and the destructors of its effects
// remove their listeners from inTarget.
std::unique_ptr<ComponentFXStack> ComponentFXStack::CreateFromXML(juce::Component& inTarget,
                                                                  const Node* inNode,
                                                                  const Node* inStyleNode,
                                                                  const BasicShared& inShared)
{
    int number = 1;
    std::string type = EffectType(number, inNode, inStyleNode, inShared);
    if (type.empty())
        return nullptr;
    auto stack = std::make_unique<ComponentFXStack>();
    while (!type.empty())
    {
        // For number 2 this gives "fx2-", which the attribute names of that one effect start with.
        const std::string prefix = EffectAttribute(number) + "-";
        std::unique_ptr<IComponentFX> effect;
        if (type == ComponentDropShadow::kTypeName)
        {
            auto drop = std::make_unique<ComponentDropShadow>(inTarget);
            ShadowEffect::InitDropShadowFromXML(drop->mShadow, inNode, inStyleNode, inShared,
                                                prefix);
            // Set after the attributes are read, so naming the effect is enough to switch its
            // shadow on. Whether the effect as a whole paints is a separate flag, set by
            // SetEnabled below.
            drop->mShadow.mEnabled = true;
            drop->mAllowApproximation = AllowApproximation(
                prefix, FxKeys::kDropShadowAllowApproximationKey, inNode, inStyleNode, inShared);
            effect = std::move(drop);
        }
        else if (type == ComponentInnerShadow::kTypeName)
        {
            auto inner = std::make_unique<ComponentInnerShadow>(inTarget);
            ShadowEffect::InitInnerShadowFromXML(inner->mShadow, inNode, inStyleNode, inShared,
                                                 prefix);
            inner->mShadow.mEnabled = true;
            // Replaces the layer 1 given by the constructor when the shadow has to go over the
            // children.
            inner->SetLayer(InnerShadowLayer(prefix, FxKeys::kInnerShadowOverChildrenKey, inNode,
                                             inStyleNode, inShared));
            inner->mAllowApproximation = AllowApproximation(
                prefix, FxKeys::kInnerShadowAllowApproximationKey, inNode, inStyleNode, inShared);
            effect = std::move(inner);
        }
        else if (type == ComponentDualInnerShadow::kTypeName)
        {
            auto dual = std::make_unique<ComponentDualInnerShadow>(inTarget);
            // One set of attributes feeds both halves: the shadow is read once and copied twice,
            // and the copies then differ in mInner alone. A radius of 8 therefore applies to both.
            ShadowEffect shadow;
            // Set by hand because this is a bare ShadowEffect; ComponentInnerShadow does it in its
            // constructor.
            shadow.mInner = true;
            // The dual prefix is added for the shadow's own attributes. The layer, approximation,
            // cache and on keys below are joined to the plain prefix.
            ShadowEffect::InitInnerShadowFromXML(shadow, inNode, inStyleNode, inShared,
                                                 prefix + std::string(FxKeys::kDualPrefix));
            shadow.mEnabled = true;
            dual->mInnerShadow = shadow;
            dual->mBorderShadow = shadow;
            dual->mBorderShadow.mInner = false;
            dual->SetLayer(InnerShadowLayer(prefix, FxKeys::kDualInnerShadowOverChildrenKey, inNode,
                                            inStyleNode, inShared));
            dual->mAllowApproximation = AllowApproximation(
                prefix, FxKeys::kDualInnerShadowAllowApproximationKey, inNode, inStyleNode, inShared);
            effect = std::move(dual);
        }
        else
        {
            // One unknown name stops the whole load, so the effects before it are not returned
            // either.
            THROW_EXCEPTION("[ComponentFXStack] Unknown fx type : " << type);
        }
        effect->SetUseCache(
            BoolOr(prefix + std::string(FxKeys::kUseCacheKey), inNode, inStyleNode, inShared, true));
        // An effect that is switched off still joins the stack, so it can be enabled later and
        // keeps its place in the order.
        effect->SetEnabled(
            BoolOr(prefix + std::string(FxKeys::kOnKey), inNode, inStyleNode, inShared, true));
        stack->Append(std::move(effect));
        ++number;
        // With fx1 and fx3 declared but no fx2, the loop ends here at number 2 and fx3 is not
        // read.
        type = EffectType(number, inNode, inStyleNode, inShared);
    }
    return stack;
}

// Effects already in ioTarget stay and come before the copies. inSource must not be the stack held
// by ioTarget, since appending to the vector being walked would invalidate the loop.
void ComponentFXStack::CopyTo(const ComponentFXStack& inSource,
                              std::unique_ptr<ComponentFXStack>& ioTarget,
                              juce::Component& inComponent)
{
    if (ioTarget == nullptr)
        ioTarget = std::make_unique<ComponentFXStack>();
    for (const auto& source : inSource.mEffects)
    {
        std::unique_ptr<IComponentFX> copy;
        // An effect is tied to its component by a reference set at construction, so a copy has to
        // be a new object made for inComponent.
        const std::string_view type = source->GetTypeName();
        if (type == ComponentDropShadow::kTypeName)
            copy = std::make_unique<ComponentDropShadow>(inComponent);
        else if (type == ComponentInnerShadow::kTypeName)
            copy = std::make_unique<ComponentInnerShadow>(inComponent);
        else if (type == ComponentDualInnerShadow::kTypeName)
            copy = std::make_unique<ComponentDualInnerShadow>(inComponent);
        if (copy == nullptr)
        {
            TLOG_AT("gui", eLogError,
                    "Trying to copy unknown FX type :"
                        << type
                        << ". Maybe you forgot to add it to the ComponentFXStack::CopyTo() method.");
            continue;
        }
        // The state common to all effects is carried over here, and CopyToImpl adds what belongs
        // to the concrete type. The cached image is not passed on, so the copy renders its own
        // when first painted with caching on.
        copy->SetLayer(source->GetLayer());
        copy->SetUseCache(source->GetUseCache());
        copy->SetEnabled(source->IsEnabled());
        source->CopyToImpl(*copy);
        ioTarget->Append(std::move(copy));
    }
}

void ComponentFXStack::PaintLayer(juce::Graphics& ioGraphics, int32_t inLayer,
                                  juce::Rectangle<int> inArea)
{
    // Effects of other layers are skipped, so the owner calls this once for each layer, at the
    // point in its painting where that layer belongs.
    for (const auto& effect : mEffects)
        if (effect->GetLayer() == inLayer)
            effect->Paint(ioGraphics, inArea);
}

juce::Rectangle<int> ComponentFXStack::GetEffectsBounds() const
{
    juce::Rectangle<int> bounds;
    // The first non-empty bounds replace the empty start value, so the origin is not drawn into
    // the union. Bounds (10, 10, 20, 20) and (5, 15, 40, 10) give (5, 10, 40, 20). Disabled
    // effects count too.
    for (const auto& effect : mEffects)
        bounds = bounds.isEmpty() ? effect->GetEffectBounds()
                                  : bounds.getUnion(effect->GetEffectBounds());
    return bounds;
}
} // namespace Talvesk::JuceTalveskLib
