/*
 * Creates and draws time rulers whose unit is a tick of a musical scale. Create picks one of three
 * classes from the XML node, and each ends up with a resolution in ticks per bar and a tick count
 * in mMaxTime. ComputeLevels turns these, the font and the width into the two level arrays, which
 * DrawMusicalScale reads on each paint. Whatever changes one of those inputs has to run
 * ComputeLevels again before the repaint, or lines and labels follow the old scale.
 */
#include "jucetalvesklib/src/widgets/SyncedTimeRuler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/MultiBandEqVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Indexed by the result of TickLevel, so the order is bar, beat, eighth, sixteenth, thirty-second.
// Finer levels get a lower opacity.
constexpr std::array<float, SyncedRulerScale::kLevelCount> kSyncedLevelOpacity = {0.5f, 0.4f, 0.3f, 0.25f, 0.2f};

int32_t SyncedTextWidth(const juce::Font& inFont, const char* inText)
{
    return static_cast<int32_t>(std::ceil(inFont.getStringWidthFloat(inText)));
}

std::optional<double> SyncedExpression(std::string_view inName, const rapidxml::xml_node<char>* inNode,
                                       const rapidxml::xml_node<char>* inStyle, const ExpressionVariables& inConstants)
{
    const auto* attribute = XMLUtils::FindAttribute(inName, inNode, inStyle);
    if (attribute == nullptr)
        return std::nullopt;
    // The text is built with its explicit size because a rapidxml value need not end in a null
    // character. An absent attribute has already returned nullopt, so the caller can tell it from
    // an expression that evaluates to 0.
    return ArithmeticExpression::Evaluate(std::string(attribute->value(), attribute->value_size()), inConstants);
}
} // namespace

// The resolution may be 0 here, meaning not known: TickLevel then reports each tick as a bar, and
// TickLabels turns all labels off.
SyncedTimeRuler::SyncedTimeRuler(const std::string& inName, int32_t inRulerHeight, float inDefaultZoom,
                                 int32_t inResolution, int32_t inLength)
    : TimeRuler(inName, 0.0f, inRulerHeight, inDefaultZoom), mResolution(inResolution), mLength(inLength)
{
}

SyncedTimeRuler::~SyncedTimeRuler() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> SyncedTimeRuler::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* node = &ioRequest.mNode;
    const auto* style = shared.GetStyleNode(node);
    const ExpressionVariables constants(shared.mDoubleConstants);
    const auto height = SyncedExpression("ruler_height", node, style, constants);
    if (!height)
        THROW_EXCEPTION("Time Ruler - undefined ruler height");
    const auto length =
        SyncedExpression(MultiBandEqVocabulary::kLengthAttributeName, node, style, constants);
    if (!length)
        THROW_EXCEPTION("Synced Time Ruler - undefined length");
    // Looks at the node itself, not at its style, unlike the expressions around it. A bound ruler
    // may leave out the resolution, and perBar is then 0.
    const bool bound = node->first_attribute("param") != nullptr || node->first_node("multiple_params") != nullptr;
    const float defaultZoom =
        TimeRulerRules::ToFloat(SyncedExpression("default_zoom", node, style, constants).value_or(1.0));
    const auto resolution =
        SyncedExpression(MultiBandEqVocabulary::kResolutionAttributeName, node, style, constants);
    if (!resolution && !bound)
        THROW_EXCEPTION("Synced Time Ruler - undefined resolution");
    const int32_t band = TimeRulerRules::TruncateToInt(*height);
    // The meaning of the length depends on the class chosen below. It is the tick count itself for
    // a fixed or switchable ruler, but thirty-seconds of a bar for SyncedTimeRulerControlled,
    // where 64 at resolution 16 makes 32 ticks.
    const int32_t ticks = TimeRulerRules::TruncateToInt(*length);
    const int32_t perBar = resolution ? TimeRulerRules::TruncateToInt(*resolution) : 0;
    std::unique_ptr<SyncedTimeRuler> ruler;
    if (bound)
    {
        DeclarativeUI::ParametersAttributes params =
            DeclarativeUI::GetParametersAttributes(node, ioRequest.mTitle, shared, "param");
        // A list of ids selects the ruler that switches between two scales; a single id selects
        // the one that takes its resolution from the parameter.
        if (!params.mIds.empty())
            ruler = std::make_unique<SyncableTimeRuler>(ioRequest.mTitle, band, defaultZoom, perBar, ticks,
                                                        &ioRequest.mBuilder, params.mIds);
        else
            ruler = std::make_unique<SyncedTimeRulerControlled>(ioRequest.mTitle, band, defaultZoom, ticks,
                                                                &ioRequest.mBuilder, params.mId);
    }
    else
        ruler = std::make_unique<SyncedTimeRuler>(ioRequest.mTitle, band, defaultZoom, perBar, ticks);
    // SyncedTimeRulerControlled is left out because its constructor has already set its maximum
    // zoom and converted the length to ticks. Writing the raw length here would undo that
    // conversion.
    if (!dynamic_cast<SyncedTimeRulerControlled*>(ruler.get()))
    {
        ruler->SetMaxZoom(ticks);
        ruler->mMaxTime = static_cast<float>(ticks);
    }
    ReadCommonAttributes(*ruler, node, style);
    // Read last, so that it replaces the maximum zoom set earlier. Unlike the other numbers it
    // goes through strtod and not through the expression evaluator: "2*16" gives 2, and text that
    // does not start with a number gives 0.
    if (const auto* zoom = XMLUtils::FindAttribute(
            MultiBandEqVocabulary::kMaxSyncedZoomAttributeName, node, style))
    {
        const std::string text(zoom->value(), zoom->value_size());
        ruler->SetMaxZoom(TimeRulerRules::TruncateToInt(std::strtod(text.c_str(), nullptr)));
    }
    return ruler;
}

void SyncedTimeRuler::InitFromXML(const Node* inNode, const Node* inStyleNode, DeclarativeUI::SShared& ioShared)
{
    TimeRuler::InitFromXML(inNode, inStyleNode, ioShared);
}

void SyncedTimeRuler::ComputeLevels()
{
    const juce::Font font = GetCurrentDrawable().GetTextDrawable().GetFont();
    const auto width = static_cast<double>(getWidth());
    // The whole tick count serves most of the fitting tests, while the unrounded mMaxTime goes to
    // TickLabels as well for its finest levels.
    const auto ticks = TimeRulerRules::TruncateToInt(static_cast<double>(mMaxTime));
    mLabelLevels = SyncedRulerScale::TickLabels(mResolution, ticks, static_cast<double>(mMaxTime), width,
                                                SyncedTextWidth(font, "XX.X"), SyncedTextWidth(font, "X.X.X"));
    mTickLevels = SyncedRulerScale::TickLines(mResolution, ticks, width);
}

void SyncedTimeRuler::LayoutChildren()
{
    // The base class lays out first, then the levels are computed for the resulting width. Until
    // ComputeLevels has run once, both arrays are all false and no line is drawn.
    TimeRuler::LayoutChildren();
    ComputeLevels();
}

void SyncedTimeRuler::Draw(juce::Graphics& ioGraphics)
{
    DrawMusicalScale(ioGraphics);
}

void SyncedTimeRuler::DrawMusicalScale(juce::Graphics& ioGraphics)
{
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    const int32_t band = BandHeight();
    ADrawable& drawable = GetCurrentDrawable();
    ioGraphics.setColour(std::as_const(drawable).GetBackground().GetColour());
    ioGraphics.fillRect(0, 0, w, band);
    const juce::Font font = drawable.GetTextDrawable().GetFont();
    ioGraphics.setFont(font);
    // The negated comparison also catches NaN. Past this point the division by mMaxTime and the
    // cast of the tick count are well defined; the background of the band is painted in either
    // case.
    if (!(mMaxTime > 0.0f) || !std::isfinite(mMaxTime) || w <= 0)
        return;
    // Pixels per tick: 800 pixels for 32 ticks give 25, so tick 4 is drawn at x = 100. Each
    // position is computed from the index, so rounding does not add up along the ruler.
    const float p = static_cast<float>(w) / mMaxTime;
    const int32_t labelWidth = std::max(SyncedTextWidth(font, "XX.X"), SyncedTextWidth(font, "X.X.X"));
    // A tick count of absurd size is cut, as the scale could not show it anyway.
    const auto ticks = static_cast<int64_t>(std::min(std::ceil(mMaxTime), 1.0e6f));
    // A first pass draws the lines and a second one the labels, so that no later line crosses a
    // text already drawn.
    for (int64_t i = 0; i < ticks; ++i)
    {
        const int32_t level = SyncedRulerScale::TickLevel(i, mResolution);
        if (!mTickLevels[static_cast<size_t>(level)])
            continue;
        const auto x = static_cast<int32_t>(static_cast<float>(i) * p);
        if (h > 0)
        {
            ioGraphics.setColour(mTickColour);
            ioGraphics.fillRect(x, 0, 1, h);
        }
        if (band < h)
        {
            ioGraphics.setColour(WithFloatAlpha(mTickColour, kSyncedLevelOpacity[static_cast<size_t>(level)]));
            ioGraphics.fillRect(x, band, 1, h - band);
        }
    }
    const RenderContext* context = GetRenderContext();
    const float zoom = context != nullptr ? context->mZoom : 1.0f;
    ioGraphics.setColour(mLabelColour);
    for (int64_t i = 0; i < ticks; ++i)
    {
        const int32_t level = SyncedRulerScale::TickLevel(i, mResolution);
        // Fallback for when not even the bar labels fit: each fourth bar still gets its number. At
        // resolution 16 these are ticks 0, 64 and 128, labelled 1, 5 and 9. Testing the resolution
        // first avoids a modulo by zero.
        const bool everyFourthBar = !mLabelLevels[0] && mResolution > 0 && i % (4 * static_cast<int64_t>(mResolution)) == 0;
        if (!mLabelLevels[static_cast<size_t>(level)] && !everyFourthBar)
            continue;
        // A level that is switched on does not guarantee a text. Odd ticks at resolution 24 or 32,
        // for example, have none and are skipped.
        const auto label = SyncedRulerScale::TickLabel(i, mResolution);
        if (!label)
            continue;
        // The text starts 10 pixels, scaled by the zoom, to the right of its tick. Without a
        // render context the zoom counts as 1.
        const auto x = static_cast<int32_t>(zoom * 10.0f + static_cast<float>(i) * p);
        ioGraphics.drawFittedText(*label, x, 0, labelWidth, band / 2, juce::Justification::centredLeft, 1, 0.0f);
    }
}

SyncedTimeRulerControlled::SyncedTimeRulerControlled(const std::string& inName, int32_t inRulerHeight,
                                                     float inDefaultZoom, int32_t inLength,
                                                     DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                                     int32_t inParamId)
    : SyncedTimeRuler(inName, inRulerHeight, inDefaultZoom, 0, inLength), IViewControlled(inGenerator, inParamId, this)
{
    // Replaces the resolution 0 passed to the base with the one from the parameter, and sets
    // mMaxTime, so the ruler is complete before the first change arrives. In a constructor this
    // call resolves to the version of this class.
    UpdateViewFromModel(inParamId);
}

void SyncedTimeRulerControlled::UpdateViewFromModel(int32_t inParamId)
{
    const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    // The index is kept to the resolution table (see ResolutionForIndex).
    mResolution = SyncedRulerScale::ResolutionForIndex(controller != nullptr ? controller->GetCurrentItemIndex() : 0);
    mMaxZoom = 32;
    // Needs the new resolution, and ComputeLevels below needs both. With length 64, index 2 gives
    // 16 ticks per bar and 32 ticks, and index 6 gives 4 and 8.
    mMaxTime = static_cast<float>(SyncedRulerScale::TickCount(mResolution, mLength));
    ComputeLevels();
    repaint();
}

// Does not read the parameter, so mSynced stays false and the plain time scale is drawn until
// UpdateViewFromModel is called for the first id.
SyncableTimeRuler::SyncableTimeRuler(const std::string& inName, int32_t inRulerHeight, float inDefaultZoom,
                                     int32_t inResolution, int32_t inLength,
                                     DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                     const std::vector<int32_t>& inIds)
    : SyncedTimeRuler(inName, inRulerHeight, inDefaultZoom, inResolution, inLength),
      IViewControlled(inGenerator, inIds, this), mSyncParamIds(inIds)
{
}

void SyncableTimeRuler::UpdateViewFromModel(int32_t inParamId)
{
    if (mSyncParamIds.empty() || inParamId != mSyncParamIds.front())
        return;
    const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
    mSynced = controller != nullptr && controller->GetCurrentItemIndex() != 0;
    // A repaint is enough: the switch changes neither resolution, tick count nor width, so the
    // level arrays stay valid.
    repaint();
}

void SyncableTimeRuler::Draw(juce::Graphics& ioGraphics)
{
    if (mSynced)
        DrawMusicalScale(ioGraphics);
    else
        DrawTimeScale(ioGraphics);
}

bool RegisterSyncedTimeRulerCreator()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"syncedtimeruler", {}, 0, &SyncedTimeRuler::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
