#pragma once
// The product's LFO display: the shared LFO screen, with the curve hidden while the shown shape
// is the sample-and-hold one (its steps come from the running modulation, not from the shape).
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/widgets/filterScreen/ShapeScreens.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SShared;
}

namespace Talvesk::Kelvane
{
class KelvaneLfoScreen : public JuceTalveskLib::Widgets::LfoShapeScreen
{
public:
    using LfoShapeScreen::LfoShapeScreen;
    ~KelvaneLfoScreen() override;

    // The screen named inTitle, its parameters and settings read from inNode as the shared LFO
    // screen reads them. Throws CException for a wrong description.
    static std::unique_ptr<KelvaneLfoScreen> Create(const rapidxml::xml_node<char>& inNode,
                                                    const std::string& inTitle,
                                                    JuceTalveskLib::DeclarativeUI::SShared& ioShared);

    void UpdateViewFromModel(int32_t inParamId) override;

    // The entry of the shape list that a shape position shows: its integer part, kept inside the
    // list (a value outside 0..1 must not read past it).
    static size_t ShapeIndex(float inShapePosition, size_t inShapeCount);
};
} // namespace Talvesk::Kelvane
