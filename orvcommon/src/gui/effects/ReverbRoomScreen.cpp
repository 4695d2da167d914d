/*
 * Builds and paints a wireframe room whose size and fill strength come from two parameters. Create
 * reads the request's parameters and colour, constructs the component, loads both values and
 * registers the tooltip. Later model changes pass through UpdateViewFromModel to ReadValues, which
 * stores the values and requests a repaint. Draw derives the box path anew from the current bounds
 * and room size, so no geometry is cached.
 */
#include "orvcommon/src/gui/effects/ReverbRoomScreen.h"

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"
#include "orvcommon/src/gui/effects/DrawnScreenGeometry.h"
#include "orvcommon/src/gui/effects/ScreenParams.h"

namespace Talvesk::JuceTalveskLib
{
namespace UI = DeclarativeUI;

std::unique_ptr<UI::SmartComponent> ReverbScreen::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const ScreenParams params = ReadScreenParams(ioRequest);
    // Opaque mid grey stays in force when no colour attribute is found.
    juce::uint32 colour = 0xFF808080u;
    if (const auto* attribute = XMLUtils::FindAttribute("color", &ioRequest.mNode,
                                                        shared.GetStyleNode(&ioRequest.mNode)))
        colour = AColour::GetColourFromAttribute(attribute, shared).getARGB();
    auto screen = std::make_unique<ReverbScreen>(ioRequest.mTitle, params.mGenerator, params.mIds, colour);
    // Both fields start at 0, so without this first read the room would show size 0 until a
    // parameter update arrived.
    screen->ReadValues();
    RegisterParamTooltip(*screen, *screen, shared.mParamTooltipManager, params.mAttributes);
    return screen;
}

ReverbScreen::ReverbScreen(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                           const std::vector<int32_t>& inIds, juce::uint32 inColour)
    : SmartComponent(inName), IViewControlled(inGenerator, inIds, this), mParamIds(inIds),
      mColour(inColour)
{
}

void ReverbScreen::ReadValues()
{
    // Slots are matched by position: 0 is the room size, 1 the fill. A missing slot or controller
    // leaves the earlier value in place.
    const auto& slots = GetParamSlots();
    if (!slots.empty() && slots[0].mController != nullptr)
        mRoomSize = slots[0].mController->GetNormalizedValue();
    if (slots.size() > 1 && slots[1].mController != nullptr)
        mFillAmount = slots[1].mController->GetNormalizedValue();
    repaint();
}

void ReverbScreen::UpdateViewFromModel(int32_t)
{
    // The id is ignored because rereading both values is enough whichever one changed.
    ReadValues();
}

juce::Path ReverbScreen::BoxPath() const
{
    const RoomBox box = RoomBoxGeometry(getWidth(), getHeight(), mRoomSize);
    juce::Path path;
    const auto f = [](int inValue) { return static_cast<float>(inValue); };
    path.addRectangle(f(box.mFrontX), f(box.mFrontY), f(box.mFrontWidth), f(box.mFrontHeight));
    path.addRectangle(f(box.mBackX), f(box.mBackY), f(box.mBackWidth), f(box.mBackHeight));
    // Each edge is added as a half-pixel-wide outline rather than a bare line, so it has an area
    // that the fill covers too.
    const auto edge = [&](float inX0, float inY0, float inX1, float inY1) {
        juce::Path line;
        line.addLineSegment({inX0, inY0, inX1, inY1}, 0.5f);
        path.addPath(line);
    };
    const float frontRight = f(box.mFrontX + box.mFrontWidth);
    const float backRight = f(box.mBackX + box.mBackWidth);
    const float backBottom = f(box.mBackY + box.mBackHeight);
    // The edges join matching corners of the front and back faces: top left, top right, bottom
    // left, bottom right.
    edge(f(box.mFrontX), f(box.mFrontY), f(box.mBackX), f(box.mBackY));
    edge(frontRight, f(box.mFrontY), backRight, f(box.mBackY));
    edge(f(box.mFrontX), f(box.mFrontBottom), f(box.mBackX), backBottom);
    edge(frontRight, f(box.mFrontBottom), backRight, backBottom);
    return path;
}

void ReverbScreen::Draw(juce::Graphics& ioGraphics)
{
    const juce::Path path = BoxPath();
    const juce::Colour colour(mColour);
    if (!ioGraphics.isClipEmpty() && !path.isEmpty())
    {
        // The fill reaches at most half opacity: a fill amount of 0.8 gives alpha 0.4. Both faces
        // lie in one path, so their overlap is not painted twice.
        ioGraphics.setColour(colour.withAlpha(mFillAmount * 0.5f));
        ioGraphics.fillPath(path);
    }
    ioGraphics.setColour(colour);
    ioGraphics.strokePath(path, juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered,
                                                     juce::PathStrokeType::butt));
}

bool RegisterReverbScreenWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"reverb-screen", {}, 0, &ReverbScreen::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
