/*
 * Builds the LFO display from its XML description and, after a model update, hides the curve while
 * the shape position points at the sample-and-hold entry. The shared screen stores the new
 * position first, then ShapeIndex turns it into an index into the waveform list.
 */
#include "kelvane/src/ui/KelvaneLfoScreen.h"

#include <cmath>

#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/widgets/filterScreen/ShapeCurves.h"

namespace Talvesk::Kelvane
{
namespace UI = JuceTalveskLib::DeclarativeUI;

KelvaneLfoScreen::~KelvaneLfoScreen() = default;

std::unique_ptr<KelvaneLfoScreen> KelvaneLfoScreen::Create(const rapidxml::xml_node<char>& inNode,
                                                           const std::string& inTitle,
                                                           UI::SShared& ioShared)
{
    UI::ParametersAttributes params = UI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
    auto screen = std::make_unique<KelvaneLfoScreen>(inTitle, params.mGenerator, params.mIds, params.mTitles);
    screen->InitFromXML(&inNode, ioShared.GetStyleNode(&inNode), ioShared);
    return screen;
}

size_t KelvaneLfoScreen::ShapeIndex(float inShapePosition, size_t inShapeCount)
{
    // The negated comparison also sends NaN to 0, which the cast below could not convert.
    if (inShapeCount == 0 || !(inShapePosition > 0.0f))
        return 0;
    const float last = static_cast<float>(inShapeCount - 1);
    // With 4 shapes, 2.7 gives 2, while 3.0 and 9.5 both give 3.
    return inShapePosition >= last ? inShapeCount - 1 : static_cast<size_t>(std::floor(inShapePosition));
}

void KelvaneLfoScreen::UpdateViewFromModel(int32_t inParamId)
{
    // The flag follows the shape this update stores, not the one shown before it.
    LfoShapeScreen::UpdateViewFromModel(inParamId);
    const std::vector<int32_t>& shapes = GetWaveforms();
    // ShapeIndex returns 0 for an empty list too, so emptiness is checked before indexing.
    const bool sampleAndHold =
        !shapes.empty() &&
        shapes[ShapeIndex(GetShapePosition(), shapes.size())] ==
            JuceTalveskLib::Widgets::ShapeCurves::kSampleAndHold;
    SetHideCurve(sampleAndHold);
}
} // namespace Talvesk::Kelvane
