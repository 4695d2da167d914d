#pragma once
// The UI library's look and feel for the toolkit's stock widgets: a small XML-configurable
// state (named sizes and strings, the toggle style, the popup-menu font, colours from the named
// colour table) and the drawing of scroll bars, buttons, combo boxes, popup menus, text editors
// and window title bars, plus the path-glow helpers the system's own widgets use.
//
// One instance serves the whole editor (ALookAndFeel); a component whose description carries its
// own "lookandfeel" node gets a copy of the look and feel it used, changed by that node.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

namespace Talvesk::JuceTalveskLib
{
class BasicShared;

class BaseLookAndFeel : public juce::LookAndFeel_V3
{
public:
    using Node = rapidxml::xml_node<char>;
    // Applies one "colour" entry of the description.
    using ColourSetter = std::function<void(const std::string&, juce::Colour)>;

    explicit BaseLookAndFeel(const std::string& inName);
    // Copies the 28 handled colours of inSource; from a BaseLookAndFeel also its sizes,
    // strings, toggle style and popup-menu font.
    BaseLookAndFeel(const std::string& inName, juce::LookAndFeel& inSource);
    ~BaseLookAndFeel() override = default;

    // Reads a "lookandfeel" node (null: nothing); colours go through the customisable table.
    virtual bool InitFromXML(const Node* inNode, const BasicShared& inContext);
    // The same with the given colour setter. Errors throw CException; entries read before the
    // failing one stay applied.
    virtual bool InitFromXML(const Node* inNode, const BasicShared& inContext,
                             const ColourSetter& inSetter);

    virtual juce::Font GetFontAwesomeFont();
    // The text font at the point height of "popupmenu-item-height".
    virtual juce::Font GetTextFont();
    virtual juce::Font GetIconFont();
    virtual void SetPopupMenuFont(const juce::Font& inFont);

    virtual void StrokePathWithGlow(juce::Graphics& g, const juce::Path& inPath,
                                    float inLineThickness, float inGlowWidth, juce::Colour inColour);
    virtual void StrokePathWithGradientGlow(juce::Graphics& g, const juce::Path& inPath,
                                            float inLineThickness, float inGlowWidth,
                                            const juce::ColourGradient& inGradient);
    virtual void StrokePathWithGlowAndStyle(juce::Graphics& g, const juce::Path& inPath,
                                            float inGlowWidth, juce::Colour inColour,
                                            const juce::PathStrokeType& inStrokeType);
    virtual void FillPathWithGlow(juce::Graphics& g, const juce::Path& inPath, float inGlowWidth,
                                  juce::Colour inColour);
    // Four widening, fading strokes under a path.
    virtual void DrawGlow(juce::Graphics& g, const juce::Path& inPath, float inGlowWidth,
                          juce::Colour inColour);
    virtual void DrawGradientGlow(juce::Graphics& g, const juce::Path& inPath, float inGlowWidth,
                                  juce::ColourGradient inGradient);
    // The popup, scroll-bar, button, text-editor and tooltip colours from the named colours.
    virtual void SetDefaultColours();

    // The colour of glow stroke inK (0 widest .. 3 narrowest) for inColour.
    static juce::Colour GlowColour(juce::Colour inColour, int inK);

    // The popup-menu font: the text font scaled by the editor's zoom.
    void ScalePopupMenuFont(float inScale);

    const std::string& GetName() const { return mName; }
    bool UsesDefaultToggleDrawing() const { return mUseDefaultToggleDrawing; }
    // Named settings; unknown names give 0 / "".
    float GetSize(const std::string& inName) const;
    const std::string& GetString(const std::string& inName) const;
    const std::map<std::string, float>& GetSizes() const { return mSizes; }

    // Toolkit overrides.
    void drawScrollbarButton(juce::Graphics&, juce::ScrollBar&, int width, int height,
                             int buttonDirection, bool isScrollbarVertical,
                             bool isHighlighted, bool isButtonDown) override;
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                       bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                       bool isMouseOver, bool isMouseDown) override;
    int getMinimumScrollbarThumbSize(juce::ScrollBar&) override;
    int getDefaultScrollbarWidth() override;
    bool areScrollbarButtonsVisible() override { return false; }

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool isHighlighted, bool isDown) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool isHighlighted,
                        bool isDown) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool isHighlighted,
                          bool isDown) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                     bool ticked, bool isEnabled, bool isHighlighted, bool isDown) override;

    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTreeviewPlusMinusBox(juce::Graphics&, const juce::Rectangle<float>& area,
                                  juce::Colour backgroundColour, bool isOpen,
                                  bool isMouseOver) override;
    void drawBubble(juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                    const juce::Rectangle<float>& body) override;

    void drawAlertBox(juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                      juce::TextLayout&) override;
    int getAlertBoxWindowFlags() override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowFont() override;

    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                           const juce::String& text, const juce::String& shortcutKeyText,
                           const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground(juce::Graphics&, int width, int height, bool isMouseOverBar,
                               juce::MenuBarComponent&) override;

    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX,
                      int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;

    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                          juce::Slider&) override;

    void drawCornerResizer(juce::Graphics&, int w, int h, bool isMouseOver,
                           bool isMouseDragging) override;
    void drawDocumentWindowTitleBar(juce::DocumentWindow&, juce::Graphics&, int w, int h,
                                    int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                    bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton(int buttonType) override;

    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;

protected:
    // The colour of an id in this look and feel's own table, opaque black when absent.
    juce::Colour OwnColour(int inColourId) const;

private:
    void Construct();
    void EnsureCloseButtonIcons();
    void ReadIncludedFile(const Node& inNode, const BasicShared& inContext,
                          const ColourSetter& inSetter);
    void ApplyCustomisableColour(const std::string& inName, juce::Colour inColour);
    juce::Font FontOrFallback(const char* inFileName, float inFallbackHeight, bool inPointHeight);

    std::string mName;
    bool mUseDefaultToggleDrawing = true;
    std::map<std::string, float> mSizes;
    std::map<std::string, std::string> mStrings;
    juce::Font mPopupMenuFont;
    std::unique_ptr<juce::DrawableText> mCloseButtonIcons[3];
    // Files of the "xmlfile" includes being read, to refuse a cycle.
    std::vector<std::string> mIncludeStack;
    std::set<std::string> mReportedFontFailures;
    bool mReportedTooltip = false;
};
} // namespace Talvesk::JuceTalveskLib
