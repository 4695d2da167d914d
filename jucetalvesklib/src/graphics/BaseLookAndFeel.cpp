/*
 * Holds the settings of the look and feel and fills them from defaults, from another look and feel
 * or from an XML node. Construct must run first, because it creates the size and string keys that
 * the XML may change; an unknown key is an error. InitFromXML walks the child elements in document
 * order, so a later entry overrides an earlier one, and an included file takes effect at the place
 * where it is named. Colours pass through a setter chosen by the caller, which is handed down into
 * included files so that they follow the same route. Fonts come from AFont on request, with a
 * fallback when loading fails.
 */
#include "jucetalvesklib/src/graphics/BaseLookAndFeel.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/xml_tools.h"
#include "constants/LookAndFeelVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Fonts/AFont.h"

namespace Talvesk::JuceTalveskLib
{
namespace Vocabulary = LookAndFeelVocabulary;

namespace
{
// The view points into the XML document and must not outlive it.
std::string_view NameOf(const BaseLookAndFeel::Node& inNode)
{
    return {inNode.name(), inNode.name_size()};
}

const rapidxml::xml_attribute<char>* Attribute(const BaseLookAndFeel::Node& inNode,
                                               const char* inName)
{
    // A length of 0 makes rapidxml measure the name itself; true makes the match case-sensitive.
    return inNode.first_attribute(inName, 0, true);
}

// Only a missing attribute throws. One that is present but empty passes and gives an empty string.
std::string Required(const BaseLookAndFeel::Node& inNode, const char* inName)
{
    const auto* attribute = Attribute(inNode, inName);
    if (!attribute)
        THROW_EXCEPTION("Attribute (" << inName << ") required not defined");
    return std::string(attribute->value(), attribute->value_size());
}

// The leading number of a text, 0 when none, with "." as the decimal mark in any locale.
float LeadingNumber(const std::string& inText)
{
    size_t start = 0;
    while (start < inText.size() && std::isspace(static_cast<unsigned char>(inText[start])))
        ++start;
    bool negative = false;
    if (start < inText.size() && (inText[start] == '+' || inText[start] == '-'))
        negative = inText[start++] == '-';
    double value = 0.0;
    const auto result = std::from_chars(inText.data() + start, inText.data() + inText.size(), value);
    // Besides text without a number, this covers a number too large for a double, which also
    // becomes 0.
    if (result.ec != std::errc())
        return 0.0f;
    return static_cast<float>(negative ? -value : value);
}

// Brings different spellings of one file, such as "a/../b.xml" and "b.xml", to the same text so
// that the include check can compare them. If the file system reports an error, the path is
// compared as written.
std::string CanonicalPath(const std::string& inPath)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(inPath, error);
    return error ? inPath : canonical.string();
}
} // namespace

BaseLookAndFeel::BaseLookAndFeel(const std::string& inName) : mName(inName)
{
    Construct();
}

BaseLookAndFeel::BaseLookAndFeel(const std::string& inName, juce::LookAndFeel& inSource)
    : mName(inName)
{
    // Defaults go in first, so a source that is not a BaseLookAndFeel still leaves a full set of
    // sizes and strings. The close button icons are not taken over; this object builds its own
    // when they are needed.
    Construct();
    for (const int32_t id : Vocabulary::kCopiedLookAndFeelColourIds)
        setColour(id, inSource.findColour(id));
    if (const auto* source = dynamic_cast<const BaseLookAndFeel*>(&inSource))
    {
        mUseDefaultToggleDrawing = source->mUseDefaultToggleDrawing;
        mSizes = source->mSizes;
        mStrings = source->mStrings;
        mPopupMenuFont = source->mPopupMenuFont;
    }
}

void BaseLookAndFeel::Construct()
{
    setUsingNativeAlertWindows(true);
    for (const auto& entry : Vocabulary::kNumericStyleDefaults)
        mSizes[std::string(entry.mKey)] = entry.mValue;
    for (const std::string_view key : Vocabulary::kTextStyleKeys)
        mStrings[std::string(key)] = std::string();
    // Named with its class because this runs during construction, when an override in a derived
    // class would not be called anyway.
    BaseLookAndFeel::SetDefaultColours();
}

// Built on the first window that asks for a close button: the icon font is not read (and the
// installed fonts not scanned) by a look and feel that never shows a window.
void BaseLookAndFeel::EnsureCloseButtonIcons()
{
    // The first icon stands for all three, which are built together.
    if (mCloseButtonIcons[0])
        return;
    const juce::Font iconFont = GetIconFont().withHeight(60.0f);
    const juce::Colour white = juce::Colours::white;
    // Darkens white and keeps its alpha; the cast cuts off the fraction. 255 / 1.3 gives 196 and
    // 255 * 0.625 gives 159, so the icons run from white to two greys.
    const auto scaled = [&](float inFactor)
    {
        const auto channel = [&](juce::uint8 inValue)
        { return static_cast<juce::uint8>(static_cast<float>(inValue) * inFactor); };
        return juce::Colour(channel(white.getRed()), channel(white.getGreen()),
                            channel(white.getBlue()), white.getAlpha());
    };
    const juce::Colour iconColours[3] = {white, scaled(1.0f / 1.3f), scaled(0.625f)};
    for (int i = 0; i < 3; ++i)
    {
        auto icon = std::make_unique<juce::DrawableText>();
        icon->setText(juce::String::charToString(static_cast<juce::juce_wchar>(0xE905)));
        icon->setFont(iconFont, true);
        icon->setFontHeight(60.0f);
        // Three corners (top left, top right, bottom left) describe a 60 by 60 square, matching
        // the font height.
        icon->setBoundingBox(juce::Parallelogram<float>(
            juce::Point<float>(0.0f, 0.0f), juce::Point<float>(60.0f, 0.0f),
            juce::Point<float>(0.0f, 60.0f)));
        icon->setColour(iconColours[i]);
        mCloseButtonIcons[i] = std::move(icon);
    }
}

// Copies the values the named table has at this moment. A later AColour::SetColour does not reach
// these ids by itself; ALookAndFeel::InitFromXML copies the table again for that reason.
void BaseLookAndFeel::SetDefaultColours()
{
    AColour& named = *AColour::GetInstance();
    setColour(juce::PopupMenu::backgroundColourId, named.GetColour("popupmenu-bg"));
    setColour(juce::PopupMenu::headerTextColourId, named.GetColour("popupmenu-header-color"));
    setColour(juce::PopupMenu::textColourId, named.GetColour("popupmenu-text"));
    setColour(juce::PopupMenu::highlightedBackgroundColourId,
              named.GetColour("popupmenu-active-bg"));
    setColour(juce::PopupMenu::highlightedTextColourId,
              named.GetColour("popupmenu-active-text"));
    setColour(0x2000500, named.GetColour("popupmenu-separator-color"));
    setColour(juce::ScrollBar::backgroundColourId, named.GetColour("scrollbar-bg"));
    setColour(juce::ScrollBar::thumbColourId, named.GetColour("scrollbar-thumb"));
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xff111111u));
    setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    setColour(juce::TextButton::textColourOnId, juce::Colour(0xff99b9e7u));
    setColour(juce::ComboBox::outlineColourId, juce::Colour(0x00000000u));
    setColour(juce::Label::textColourId, juce::Colour(0xffd3d3d3u));
    setColour(juce::TextEditor::backgroundColourId, juce::Colours::black);
    setColour(juce::TextEditor::outlineColourId, juce::Colour(0xff808080u));
    setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0xffd3d3d3u));
    setColour(juce::TextEditor::shadowColourId, juce::Colour(0xff555555u));
    setColour(juce::TextEditor::highlightColourId, juce::Colours::white);
    setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    setColour(juce::TextEditor::textColourId, juce::Colours::white);
    setColour(juce::CaretComponent::caretColourId, juce::Colours::white);
    setColour(juce::TooltipWindow::backgroundColourId, juce::Colour(0xff103d6au));
    setColour(juce::TooltipWindow::textColourId, juce::Colour(0xffd3d3d3u));
    setColour(juce::TooltipWindow::outlineColourId, juce::Colour(0xff9ae6ffu));
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0x00000000u));
}

bool BaseLookAndFeel::InitFromXML(const Node* inNode, const BasicShared& inContext)
{
    return InitFromXML(inNode, inContext, [this](const std::string& inName, juce::Colour inColour)
                       { ApplyCustomisableColour(inName, inColour); });
}

// One name can stand for several toolkit ids, which all get the same colour. This changes only
// this object and leaves the shared named table alone, so a component's own copy can differ from
// the rest of the editor.
void BaseLookAndFeel::ApplyCustomisableColour(const std::string& inName, juce::Colour inColour)
{
    const std::span<const int32_t> ids = Vocabulary::FindLookAndFeelColourIds(inName);
    if (ids.empty())
        THROW_EXCEPTION("Colour " << inName
                                  << " is not a part of the colors available for look'n'feel "
                                     "customization.");
    for (const int32_t id : ids)
        setColour(id, inColour);
}

bool BaseLookAndFeel::InitFromXML(const Node* inNode, const BasicShared& inContext,
                                  const ColourSetter& inSetter)
{
    if (!inNode)
        return true;
    for (const Node* child = inNode->first_node(); child; child = child->next_sibling())
    {
        // Comments and text between the elements are nodes as well and would otherwise end in the
        // "Invalid Node" error.
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string_view element = NameOf(*child);
        if (element == "xmlfile")
            ReadIncludedFile(*child, inContext, inSetter);
        else if (element == "user_togglebutton")
            mUseDefaultToggleDrawing = false;
        else if (element == "colour")
        {
            const std::string name = Required(*child, "name");
            // Called only for its exception: a missing value is reported by attribute name, and
            // the pointer fetched again on the next line can't be null.
            Required(*child, "value");
            inSetter(name, AColour::GetColourFromAttribute(Attribute(*child, "value"), inContext));
        }
        else if (element == "constants")
        {
            const std::string name = Required(*child, "name");
            const std::string value = Required(*child, "value");
            // find() is used because operator[] would silently add a misspelt name. The accepted
            // names are those Construct put in.
            const auto it = mSizes.find(name);
            if (it == mSizes.end())
                THROW_EXCEPTION("Attribute " << name << " not initialized on lookandfeel CTOR");
            // Units or other trailing text are ignored, so "12px" stores 12, and a value without a
            // number stores 0.
            it->second = LeadingNumber(value);
        }
        else if (element == "string")
        {
            const std::string name = Required(*child, "name");
            const std::string value = Required(*child, "value");
            const auto it = mStrings.find(name);
            if (it == mStrings.end())
                THROW_EXCEPTION("Attribute " << name
                                             << " not initialized on lookandfeel <string>");
            it->second = value;
        }
        else
            THROW_EXCEPTION("[XML] Invalid Node in LookAndFeel: " << element);
    }
    return true;
}

// A file that can't be found is logged with an empty path and skipped, and so is one without a
// "lookandfeel" node. A file that is found but can't be loaded, or has no "rootnode", throws.
void BaseLookAndFeel::ReadIncludedFile(const Node& inNode, const BasicShared& inContext,
                                       const ColourSetter& inSetter)
{
    const std::string name = inContext.ExpandConstants(Required(inNode, "filename"));
    std::string folder;
    std::string path;
    if (Resources::GetInstance()->FindFile(name, folder, true))
        path = folder + name;
    TLOG("gui", eLogInfo, "Read xmlfilecomponent " << path);
    if (path.empty())
        return;
    // An include that reaches itself again would never end.
    const std::string canonical = CanonicalPath(path);
    // The stack holds only the files now being read, one inside the other. If a.xml includes b.xml
    // and that includes a.xml, the second a.xml throws; including b.xml twice in a row is allowed.
    if (std::find(mIncludeStack.begin(), mIncludeStack.end(), canonical) != mIncludeStack.end())
        THROW_EXCEPTION("[XML] LookAndFeel file includes itself: " << path);
    // rapidxml nodes point into the text they were parsed from, so both the document and the text
    // have to live until the nested InitFromXML returns.
    xml_tools::Document document;
    std::string text;
    const bool loaded = xml_tools::LoadXMLFile(path, document, text);
    const Node* root = loaded ? document.first_node("rootnode") : nullptr;
    if (!root)
        THROW_EXCEPTION("Node (rootnode in file " << path << ") required not defined ");
    const Node* lookAndFeel = root->first_node("lookandfeel");
    if (!lookAndFeel)
        return;
    mIncludeStack.push_back(canonical);
    try
    {
        InitFromXML(lookAndFeel, inContext, inSetter);
    }
    catch (...)
    {
        // Without this, a file that failed once would stay on the stack, and the next attempt to
        // read it would be refused as a cycle.
        mIncludeStack.pop_back();
        throw;
    }
    mIncludeStack.pop_back();
}

// With inPointHeight the height applies to the loaded font as well. Without it, a loaded font
// keeps its own height and the given one is used just for the fallback.
juce::Font BaseLookAndFeel::FontOrFallback(const char* inFileName, float inFallbackHeight,
                                           bool inPointHeight)
{
    try
    {
        juce::Font font = AFont::GetInstance()->GetFont(inFileName);
        return inPointHeight ? font.withPointHeight(inFallbackHeight) : font;
    }
    catch (const CException& e)
    {
        // Fonts are asked for while painting: one line per missing font is enough.
        if (mReportedFontFailures.insert(inFileName).second)
            TLOG("description", eLogError, e.what());
        return inPointHeight ? juce::Font().withPointHeight(inFallbackHeight)
                             : juce::Font(inFallbackHeight);
    }
}

juce::Font BaseLookAndFeel::GetFontAwesomeFont()
{
    return FontOrFallback("fontawesome-webfont.ttf", 15.0f, false);
}

juce::Font BaseLookAndFeel::GetTextFont()
{
    // The height is looked up on each call, so a "constants" entry read later changes the next
    // font returned, but not a popup-menu font stored before.
    return FontOrFallback("Inter-Regular.ttf", GetSize("popupmenu-item-height"), true);
}

juce::Font BaseLookAndFeel::GetIconFont()
{
    return FontOrFallback("Talvesk.ttf", 15.0f, false);
}

void BaseLookAndFeel::SetPopupMenuFont(const juce::Font& inFont)
{
    mPopupMenuFont = inFont;
}

// Starts from the text font and not from the stored popup-menu font, so calls don't add up:
// scaling by 1.5 and then by 2 gives twice the text height, not three times. A font set through
// SetPopupMenuFont is replaced.
void BaseLookAndFeel::ScalePopupMenuFont(float inScale)
{
    juce::Font font = GetTextFont();
    font.setHeight(font.getHeight() * inScale);
    mPopupMenuFont = font;
}

float BaseLookAndFeel::GetSize(const std::string& inName) const
{
    const auto it = mSizes.find(inName);
    return it == mSizes.end() ? 0.0f : it->second;
}

const std::string& BaseLookAndFeel::GetString(const std::string& inName) const
{
    // Static because the function returns a reference, which must stay valid after the call for
    // unknown names too.
    static const std::string sEmpty;
    const auto it = mStrings.find(inName);
    return it == mStrings.end() ? sEmpty : it->second;
}

juce::Colour BaseLookAndFeel::OwnColour(int inColourId) const
{
    // The test comes first because JUCE's findColour raises an assertion in debug builds for an id
    // that was never set.
    return isColourSpecified(inColourId) ? findColour(inColourId) : juce::Colours::black;
}
} // namespace Talvesk::JuceTalveskLib
