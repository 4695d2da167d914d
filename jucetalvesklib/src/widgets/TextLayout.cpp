/*
 * Shows a paragraph mixing fixed text, line breaks and live parameter values, each piece with its
 * own font, size and colour. Create parses the description once, through a Context that resolves
 * constants, styles and parameters, into a flat list of runs and a list of parameter ids. Runs
 * refer to parameters by position in that list, so the two belong together and keep their order.
 * Nothing is laid out until UpdateAfterChildrenLoading has stored the defaults; from then on a
 * parameter update or a resize rebuilds the whole layout, and Draw paints the stored result.
 */
#include "jucetalvesklib/src/widgets/TextLayout.h"

#include <cctype>
#include <string_view>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
using Node = rapidxml::xml_node<char>;

// RapidXML names and values carry their own length and need not end in a zero byte, so the size
// has to be passed along.
std::string NameOf(const Node& inNode)
{
    return std::string(inNode.name(), inNode.name_size());
}

std::string ValueOf(const Node& inNode)
{
    return std::string(inNode.value(), inNode.value_size());
}

bool IsText(const Node& inNode)
{
    return inNode.type() == rapidxml::node_data || inNode.type() == rapidxml::node_cdata;
}

void RequireNoChildren(const Node& inNode)
{
    const Node* child = inNode.first_node();
    if (child == nullptr)
        return;
    const std::string found = IsText(*child) ? ValueOf(*child) : NameOf(*child);
    THROW_EXCEPTION("[TextLayout] node " << NameOf(inNode) << " can't have child nodes ! (Found " << found << ")");
}

// The attribute on the element, else on its "style" (or "predefined-style") node.
const rapidxml::xml_attribute<char>* FindFontAttribute(const Node& inNode, const char* inName,
                                                       TextLayout::Context& ioContext)
{
    if (const auto* own = inNode.first_attribute(inName))
        return own;
    const auto* styleName = inNode.first_attribute("style");
    if (styleName == nullptr)
        styleName = inNode.first_attribute("predefined-style");
    if (styleName == nullptr)
        return nullptr;
    // "predefined-style" counts only when "style" is absent. A style that is not found, or that
    // lacks the attribute, gives null, and ApplyFont then keeps the inherited setting.
    const Node* style = ioContext.FindStyle(std::string(styleName->value(), styleName->value_size()));
    return style == nullptr ? nullptr : style->first_attribute(inName);
}
} // namespace

// Undoes the indentation of text written over several lines. Spaces at the very start are kept;
// after that each line loses its leading white space and the lines are joined with nothing between
// them. "Gain \n    level" becomes "Gain level", but without the space before the line break it
// would become "Gainlevel". Text without a line break is returned unchanged.
std::string TextLayout::NormaliseText(const std::string& inText)
{
    if (inText.find('\n') == std::string::npos)
        return inText;
    const size_t lead = inText.find_first_not_of(' ');
    std::string result = inText.substr(0, lead);
    const std::string_view rest = std::string_view(inText).substr(lead == std::string::npos ? inText.size() : lead);
    size_t start = 0;
    while (true)
    {
        const size_t end = rest.find('\n', start);
        std::string_view piece = rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        size_t skip = 0;
        // The cast matters for UTF-8 text: isspace is undefined for the negative values that bytes
        // above 127 can have as plain char.
        while (skip < piece.size() && std::isspace(static_cast<unsigned char>(piece[skip])) != 0)
            ++skip;
        result.append(piece.substr(skip));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return result;
}

// The zoom applies only to a size given in the description: 12 at zoom 1.5 gives 18 points, while
// a run without a size uses the default points as they are.
float TextLayout::PointSize(const Style& inStyle, float inDefaultPoints, float inZoom)
{
    return inStyle.mFontSize ? inZoom * *inStyle.mFontSize : inDefaultPoints;
}

juce::AttributedString TextLayout::BuildString(const std::vector<Run>& inRuns,
                                              const std::vector<std::string>& inParamTexts,
                                              const Defaults& inDefaults,
                                              const std::function<juce::Font(const std::string&)>& inFontOf)
{
    juce::AttributedString text;
    text.setLineSpacing(0.f);
    text.setWordWrap(juce::AttributedString::byWord);
    text.setJustification(inDefaults.mJustification);
    const float defaultPoints = inDefaults.mFont.getHeightInPoints();
    for (const auto& run : inRuns)
    {
        juce::Font font = run.mStyle.mFont && inFontOf ? inFontOf(*run.mStyle.mFont) : inDefaults.mFont;
        // The height is replaced for named fonts too, so a font name chooses the face but does not
        // bring its own size.
        font = font.withPointHeight(PointSize(run.mStyle, defaultPoints, inDefaults.mZoom));
        std::string content = run.mText;
        // mParamIndex is a position in inParamTexts, not a parameter id; -1 marks fixed text. A
        // position past the end gives an empty run instead of reading outside the vector.
        if (run.mParamIndex >= 0)
            content = static_cast<size_t>(run.mParamIndex) < inParamTexts.size()
                          ? inParamTexts[static_cast<size_t>(run.mParamIndex)]
                          : std::string();
        const juce::Colour colour = run.mStyle.mColour ? juce::Colour(*run.mStyle.mColour) : inDefaults.mColour;
        text.append(juce::String::fromUTF8(content.c_str()), font, colour);
    }
    return text;
}

void TextLayout::Context::ForEachContent(const Node& inNode, const std::function<void(const Node&)>& inVisit)
{
    for (const Node* content = inNode.first_node("content"); content != nullptr;
         content = content->next_sibling("content"))
        inVisit(*content);
}

TextLayout::Parsed TextLayout::Parse(const Node& inNode, Context& ioContext)
{
    Parsed parsed;
    // Each content node starts again with an empty style, but all of them add to the same Parsed.
    // Their runs follow one another without a break, and parameter positions count on from one
    // node to the next.
    ioContext.ForEachContent(inNode, [&](const Node& inContent) { ReadChildren(inContent, Style{}, ioContext, parsed); });
    return parsed;
}

TextLayout::Style TextLayout::ApplyFont(const Node& inNode, const Style& inStyle, Context& ioContext)
{
    // Works on a copy, so settings nest and end with their node: inside a fontsize of 12, a font
    // node with only a text-color keeps the 12, and the text after it has the outer colour again.
    Style style = inStyle;
    if (const auto* colour = FindFontAttribute(inNode, "text-color", ioContext))
        style.mColour = ioContext.ParseColour(std::string(colour->value(), colour->value_size()));
    if (const auto* font = FindFontAttribute(inNode, "font", ioContext))
        style.mFont = ioContext.ExpandConstants(std::string(font->value(), font->value_size()));
    if (const auto* size = FindFontAttribute(inNode, "fontsize", ioContext))
        style.mFontSize = ioContext.EvaluateExpression(std::string(size->value(), size->value_size()));
    return style;
}

void TextLayout::ReadChildren(const Node& inNode, const Style& inStyle, Context& ioContext, Parsed& ioParsed)
{
    for (const Node* child = inNode.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (IsText(*child))
        {
            // Normalised before constants are expanded, so a line break that comes from a
            // constant's value survives.
            ioParsed.mRuns.push_back({ioContext.ExpandConstants(NormaliseText(ValueOf(*child))), -1, inStyle});
            continue;
        }
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string name = NameOf(*child);
        if (name == "br")
        {
            RequireNoChildren(*child);
            // Since NormaliseText removes the line breaks of written text, this run is how a
            // description asks for one.
            ioParsed.mRuns.push_back({"\n", -1, inStyle});
        }
        else if (name == "param")
        {
            RequireNoChildren(*child);
            const int32_t id = ioContext.ResolveParam(xml_tools::GetRequiredAttribute(child, "param"));
            ioParsed.mParamIds.push_back(id);
            // The id is added first, so the last position is the one just filled. A parameter used
            // twice gets two entries, each with its own run.
            ioParsed.mRuns.push_back({{}, static_cast<int32_t>(ioParsed.mParamIds.size() - 1), inStyle});
        }
        else if (name == "font")
            ReadChildren(*child, ApplyFont(*child, inStyle, ioContext), ioContext, ioParsed);
        else
            THROW_EXCEPTION("[TextLayout] found unknown node " << name << " !");
    }
}

namespace
{
// Reading the description through the UI builder that builds the component.
class BuilderContext : public TextLayout::Context
{
public:
    BuilderContext(DeclarativeUI::UIBuilder& inBuilder, const std::string& inComponent)
        : mBuilder(inBuilder), mComponent(inComponent)
    {
    }
    std::string ExpandConstants(const std::string& inText) override
    {
        return mBuilder.GetShared().ExpandConstants(inText);
    }
    int32_t ResolveParam(const std::string& inName) override
    {
        bool internal = false;
        return mBuilder.GetParamId(mComponent + " (TextLayout)", inName, internal);
    }
    const Node* FindStyle(const std::string& inName) override
    {
        return mBuilder.GetShared().FindStyleNode(inName);
    }
    float EvaluateExpression(const std::string& inExpression) override
    {
        // Named constants reach the expression through the table of numeric constants, not through
        // text replacement as in ExpandConstants.
        return static_cast<float>(
            ArithmeticExpression::Evaluate(inExpression, mBuilder.GetShared().mDoubleConstants));
    }
    uint32_t ParseColour(const std::string& inText) override
    {
        return AColour::ParseColourStringOrThrow(mBuilder.GetShared().ExpandConstants(inText)).getARGB();
    }
    // Replaces the plain sibling walk of the base class with the builder's own iteration, which
    // has access to the shared state.
    void ForEachContent(const Node& inNode, const std::function<void(const Node&)>& inVisit) override
    {
        IterateChildNodes(
            &inNode, mBuilder.GetShared(), "content", [&](Node& inContent) { inVisit(inContent); },
            kIterateRegisterNumeric);
    }

private:
    DeclarativeUI::UIBuilder& mBuilder;
    std::string mComponent;
};
} // namespace

TextLayout::TextLayout(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                       std::vector<Run> inRuns, const std::vector<int32_t>& inParamIds)
    : SmartComponent(inName), IViewControlled(inGenerator, inParamIds, this), mRuns(std::move(inRuns)),
      mParamIds(inParamIds)
{
}

TextLayout::~TextLayout() = default;

std::unique_ptr<DeclarativeUI::SmartComponent> TextLayout::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    BuilderContext context(ioRequest.mBuilder, ioRequest.mTitle);
    Parsed parsed = Parse(ioRequest.mNode, context);
    return std::make_unique<TextLayout>(ioRequest.mTitle, &ioRequest.mBuilder, std::move(parsed.mRuns),
                                        parsed.mParamIds);
}

void TextLayout::UpdateAfterChildrenLoading()
{
    // The text drawable gives the defaults; the runs replace its own text.
    TextDrawable& text = GetTextDrawable();
    // Colour, font and justification are read once, here, so a later change to the drawable does
    // not reach the runs. mLoaded holds back updates and resizes that arrive earlier, when these
    // defaults are not yet set.
    mDefaults.mColour = text.GetTextColour();
    mDefaults.mFont = text.GetFont();
    mDefaults.mJustification = juce::Justification(text.GetJustification());
    text.SetText("");
    mLoaded = true;
    RebuildLayout();
}

void TextLayout::UpdateViewFromModel(int32_t)
{
    GuardUi("TextLayout update", [&] {
        // The id of the changed parameter is ignored: a value of a different length can move the
        // text after it, so everything is laid out again.
        if (mLoaded)
            RebuildLayout();
    });
}

void TextLayout::resized()
{
    SmartComponent::resized();
    if (mLoaded)
        GuardUi("TextLayout layout", [&] { RebuildLayout(); });
}

void TextLayout::RebuildLayout()
{
    std::vector<std::string> texts;
    for (int32_t id : mParamIds)
    {
        DeclarativeUI::IParameterController* controller = FindParamController(id);
        // A missing controller still adds an empty text, because runs look up their text by
        // position. With ids 4 and 9 and no controller for 4, the texts are "" and the value of 9;
        // skipping the first would leave the run at position 1 empty.
        if (controller == nullptr)
            texts.emplace_back();
        else
            texts.push_back(controller->HoldsData() ? controller->GetDataAsString() : controller->GetValueText());
    }
    // Unlike the other defaults, zoom is read at each rebuild, as are the bounds below, whose
    // width decides where words wrap.
    mDefaults.mZoom = GetZoom();
    const juce::AttributedString string = BuildString(
        mRuns, texts, mDefaults, [](const std::string& inName) { return AFont::GetInstance()->GetFont(inName); });
    const juce::Rectangle<float> area = GetTextDrawable().GetBounds();
    mLayout.createLayout(string, area.getWidth(), area.getHeight());
    repaint();
}

void TextLayout::Draw(juce::Graphics& ioGraphics)
{
    // The base class draws first, so the runs end up on top of it.
    SmartComponent::Draw(ioGraphics);
    mLayout.draw(ioGraphics, GetTextDrawable().GetBounds());
}

bool RegisterTextLayoutWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"text-layout", {}, 0, &TextLayout::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
