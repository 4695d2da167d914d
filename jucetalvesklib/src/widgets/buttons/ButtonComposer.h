/*
 * Joins the button and one feature into a single object by inheriting from both, and picks at
 * compile time which feature hooks are called. Drawing, draw preparation and layout add the
 * feature's work to the button's, whereas a feature's hook for either parameter conversion
 * replaces the button's. The feature must supply SetAttributes and AddFeatureAttributes, which are
 * called without a test.
 */
#pragma once
// One composed button: IButton with exactly one feature. The composer runs IButton's step
// first and then the feature's hook when the feature has one; its attribute table is the
// "ibutton" table with the fixed "type" of the instance and the feature's own entries, built
// once per instance type.
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/buttons/ButtonFeatures.h"
#include "jucetalvesklib/src/widgets/buttons/IButton.h"

namespace Talvesk::JuceTalveskLib
{
template <class Tag, class Feature>
class ButtonComposer : public IButton, public Feature
{
public:
    // The feature is default-constructed after IButton, as base order dictates, so it gets its
    // settings later, in InitFromXML.
    ButtonComposer(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                   const std::vector<int32_t>& inParamIds)
        : IButton(inName, inGenerator, inParamIds)
    {
    }
    ButtonComposer(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                   int32_t inParamId)
        : IButton(inName, inGenerator, inParamId)
    {
    }
    explicit ButtonComposer(const std::string& inName) : IButton(inName) {}
    ~ButtonComposer() override = default;

    IButton& GetButton() override { return *this; }
    const IButton& GetButton() const override { return *this; }

    void Draw(juce::Graphics& ioGraphics) override
    {
        IButton::Draw(ioGraphics);
        // The test covers name, arguments and access: a hook that is misspelt, not public or not
        // callable with these arguments still compiles and is silently skipped.
        if constexpr (requires(Feature& ioFeature) { ioFeature.DrawFeature(ioGraphics); })
            Feature::DrawFeature(ioGraphics);
    }
    void PrepareDraw() override
    {
        IButton::PrepareDraw();
        if constexpr (requires(Feature& ioFeature) { ioFeature.PreDrawFeature(); })
            Feature::PreDrawFeature();
    }
    void LayoutChildren() override
    {
        IButton::LayoutChildren();
        if constexpr (requires(Feature& ioFeature) { ioFeature.LayoutFeature(); })
            Feature::LayoutFeature();
    }
    using IButton::InitFromXML;
    void InitFromXML(const Node* inNode, const Node* inStyleNode,
                     DeclarativeUI::SShared& ioShared) override
    {
        IButton::InitFromXML(inNode, inStyleNode, ioShared);
        // Runs last, so the feature reads the nodes after the button has finished with them.
        Feature::SetAttributes(inNode, inStyleNode, ioShared);
    }
    float GetParamValueForState(bool inState) override
    {
        // A feature with just one of the two conversions leaves the other to IButton, so both
        // directions must still agree.
        if constexpr (requires(Feature& ioFeature) { ioFeature.FeatureValueForState(inState); })
            return Feature::FeatureValueForState(inState);
        else
            return IButton::GetParamValueForState(inState);
    }
    bool GetStateForParamValue(int32_t inParamId) override
    {
        if constexpr (requires(Feature& ioFeature) { ioFeature.FeatureStateForValue(inParamId); })
            return Feature::FeatureStateForValue(inParamId);
        else
            return IButton::GetStateForParamValue(inParamId);
    }
    const DeclarativeUI::AttributesTable& GetAttributes() const override
    {
        // The first object to get here builds the table for its Tag and Feature pair, and later
        // ones share it, so entries must not depend on one object's state.
        static const DeclarativeUI::AttributesTable table = [this]
        {
            DeclarativeUI::AttributesTable t(std::string("ibutton_") + Tag::kType,
                                             IButton::GetAttributes());
            t.AddFixedAttribute("type", DeclarativeUI::AttributeValue(std::string(Tag::kType)));
            Feature::AddFeatureAttributes(t);
            return t;
        }();
        return table;
    }
};
} // namespace Talvesk::JuceTalveskLib
