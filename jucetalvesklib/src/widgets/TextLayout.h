#pragma once
// Rich text written inline in the GUI description ("text-layout"): runs of text or of live
// parameter values, each with its own colour, font and size, read from the "content" children
// ("br" for a line break, "param" for a value, "font" to restyle its children), laid out with
// word wrapping in the component's text area and refreshed on each change of its parameters and
// on each resize. The static part reads the runs and sizes their fonts without a GUI.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class TextLayout : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    struct Style
    {
        std::optional<uint32_t> mColour;
        std::optional<std::string> mFont;
        std::optional<float> mFontSize;
    };
    struct Run
    {
        // The text, unless the run shows parameter slot mParamIndex (>= 0).
        std::string mText;
        int32_t mParamIndex = -1;
        Style mStyle;
    };

    // What reading the description needs from the UI builder.
    class Context
    {
    public:
        virtual ~Context() = default;
        virtual std::string ExpandConstants(const std::string& inText) = 0;
        // The parameter id for a "param" attribute.
        virtual int32_t ResolveParam(const std::string& inName) = 0;
        // The predefined style node of that name, or null.
        virtual const rapidxml::xml_node<char>* FindStyle(const std::string& inName) = 0;
        virtual float EvaluateExpression(const std::string& inExpression) = 0;
        virtual uint32_t ParseColour(const std::string& inText) = 0;
        // Calls inVisit for each "content" child of inNode, in document order; the builder's
        // context expands loops, templates and replacements among them.
        virtual void ForEachContent(const rapidxml::xml_node<char>& inNode,
                                    const std::function<void(const rapidxml::xml_node<char>&)>& inVisit);
    };

    struct Parsed
    {
        std::vector<Run> mRuns;
        // Parameter ids in document order; runs refer to them by index.
        std::vector<int32_t> mParamIds;
    };

    // Reads every "content" child of inNode. Throws CException on an unknown node, on a "br" or
    // "param" with children and on a "param" without its "param" attribute.
    static Parsed Parse(const rapidxml::xml_node<char>& inNode, Context& ioContext);

    // Keeps a text without a line feed; otherwise keeps its leading spaces once and joins its
    // lines, each stripped of its leading white space.
    static std::string NormaliseText(const std::string& inText);

    // The point size a run is drawn at: zoom x its own size when set, else the default size.
    static float PointSize(const Style& inStyle, float inDefaultPoints, float inZoom);

    // What the component's text drawable supplies.
    struct Defaults
    {
        juce::Colour mColour{0x00000000u};
        juce::Font mFont;
        juce::Justification mJustification{juce::Justification::centred};
        float mZoom = 1.f;
    };
    // The attributed string of the runs: parameter runs show inParamTexts[slot] (empty when
    // missing); a run's font name goes through inFontOf.
    static juce::AttributedString BuildString(const std::vector<Run>& inRuns,
                                              const std::vector<std::string>& inParamTexts,
                                              const Defaults& inDefaults,
                                              const std::function<juce::Font(const std::string&)>& inFontOf);

    TextLayout(const std::string& inName, DeclarativeUI::IParameterControllerGenerator* inGenerator,
               std::vector<Run> inRuns, const std::vector<int32_t>& inParamIds);
    ~TextLayout() override;

    // "text-layout". Throws CException (the Parse errors).
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void resized() override;
    void Draw(juce::Graphics& ioGraphics) override;

    // The laid-out text, as last built.
    const juce::TextLayout& GetLayout() const { return mLayout; }
    const std::vector<Run>& GetRuns() const { return mRuns; }

private:
    void RebuildLayout();

    std::vector<Run> mRuns;
    std::vector<int32_t> mParamIds;
    juce::TextLayout mLayout;
    Defaults mDefaults;
    bool mLoaded = false;

    static void ReadChildren(const rapidxml::xml_node<char>& inNode, const Style& inStyle, Context& ioContext,
                             Parsed& ioParsed);
    static Style ApplyFont(const rapidxml::xml_node<char>& inNode, const Style& inStyle, Context& ioContext);
};
bool RegisterTextLayoutWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
