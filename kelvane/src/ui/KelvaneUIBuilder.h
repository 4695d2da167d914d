#pragma once
// The product's editor builder: the wrapper's builder plus the product's own LFO display, the
// effect section's screens and the chord preset selector.
#include <cstdint>
#include <string>

#include "wrapperlib/src/GUI/ZudadUIBuilder.h"

namespace Talvesk::Kelvane
{
class KelvaneUIBuilder : public WrapperLib::ZudadUIBuilder
{
public:
    // The element, and the resolved title, that make the product's LFO display.
    static constexpr const char* kLfoScreenName = "kelvanelfoscreen";
    static constexpr const char* kChordPresetSelectorName = "chordpresetselector";
    static constexpr const char* kMacroContentPanelName = "macro-content-panel";

    using ZudadUIBuilder::ZudadUIBuilder;
    ~KelvaneUIBuilder() override;

    // The LFO display for its element or title, the macro content panel for its element, else
    // the effect screen of the element; null for anything else. Throws CException for a wrong
    // description.
    JuceTalveskLib::DeclarativeUI::SmartComponent*
    CreateProductComponent(const Node& inNode, const std::string& inTitle) override;
    // The chord preset selector for its element; null for anything else.
    JuceTalveskLib::DeclarativeUI::ISmartComponentListener*
    CreateProductAction(const Node& inNode, const std::string& inTitle) override;

private:
    // Registers the effect displays that the generic factory builds ("param-eq", ...), once
    // per process, before the builder's first build.
    struct EffectWidgetsRegistration
    {
        EffectWidgetsRegistration();
    };

    EffectWidgetsRegistration mEffectWidgets;
};
} // namespace Talvesk::Kelvane
