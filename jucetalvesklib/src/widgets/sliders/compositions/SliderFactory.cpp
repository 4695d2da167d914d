/*
 * Turns one XML element of the GUI description into a concrete slider object by choosing among
 * template instances with string comparisons. CreateSlider is the way in for the UI builder: it
 * resolves the type and view texts, picks the typed or the untyped lookup, and turns a null result
 * into an exception. Both lookups go through Lookup, which settles the view and leaves the choice
 * of feature set to that view's CreateForView. The functions keep no state of their own; what
 * outlives a call is the record of used components in ioShared, written only after a slider was
 * made.
 */
#include "jucetalvesklib/src/widgets/sliders/compositions/SliderFactory.h"

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/widgets/sliders/compositions/ComposedSliders.h"

namespace Talvesk::JuceTalveskLib
{
namespace SliderSets
{
// Gives each tag struct the one definition of its static kTypeName, which the header only
// declares. For the Fader row this yields the definition of Fader::kTypeName, built from
// SliderFeatureSetNames::kFaderFeatureSetName. The text comes from the constant, not from the
// row's word, so it is the same text that CreateForView compares a type with. The features arrive
// in the variadic part and are dropped.
#define KV_DEFINE_SLIDER_SET_NAME(inContext, inTag, inConstant, inWord, ...)                      \
    const std::string inTag::kTypeName(SliderFeatureSetNames::inConstant);
// These strings are set up during static initialisation, whose order across source files is not
// fixed, so initialisers of globals elsewhere must not read kTypeName or call TypeName().
KV_SLIDER_TYPED_SETS(KV_DEFINE_SLIDER_SET_NAME, ~)
#undef KV_DEFINE_SLIDER_SET_NAME
} // namespace SliderSets

namespace
{
using Node = rapidxml::xml_node<char>;

// Maps two run-time strings to one compile-time class: the view is matched here, the set inside
// CreateForView. When inTyped is false, inTypeName is not looked at. Null can mean an unknown view
// or a known view without that type, and the caller cannot tell which from the result.
std::unique_ptr<ISlider> Lookup(bool inTyped, std::string_view inViewName,
                                std::string_view inTypeName, const Node* inNode,
                                const std::string& inName, IMidiAssignmentManager* inMidiManager,
                                DeclarativeUI::SShared& ioShared)
{
// Each row becomes one if statement that returns, so "softbar" ends in CreateForView<SoftBar>. A
// view that matches returns whatever its set lookup gives, even null; later rows are not tried.
// Wrapping the literal in a string_view compares length and bytes, so "SoftBar" or "softbar2" does
// not match.
#define KV_TRY_SLIDER_VIEW(inContext, inView, inViewWord)                                        \
    if (inViewName == std::string_view(inViewWord))                                              \
        return CreateForView<inView>(inTyped, inTypeName, inNode, inName, inMidiManager,         \
                                     ioShared);
    // The context column is not used by this expansion, so a bare ~ fills it.
    KV_SLIDER_VIEWS(KV_TRY_SLIDER_VIEW, ~)
#undef KV_TRY_SLIDER_VIEW
    return nullptr;
}

// The attribute's text (the node's, else the style's) with constants expanded; "" when absent.
std::string ResolvedAttribute(const char* inName, const Node* inNode, const Node* inStyle,
                              const DeclarativeUI::SShared& inShared)
{
    // inStyle is the fallback: an attribute set on the element itself wins over the same one in
    // its style.
    const rapidxml::xml_attribute<char>* attribute =
        XMLUtils::FindAttribute(inName, inNode, inStyle);
    // For "type", the empty text returned here is what makes CreateSlider choose the untyped set.
    if (attribute == nullptr)
        return {};
    // RapidXML values come with a length and need not end in a zero byte, depending on the parse
    // flags, so the text is copied by its size.
    return inShared.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
}
} // namespace

// Expands the same list as Lookup, so a tag accepted here also has a branch there. It judges the
// name it is given and nothing else: a "slider" element whose "view" attribute names something
// unknown passes this test and fails later, in CreateSlider.
bool IsSliderViewName(std::string_view inName)
{
// Generates one whole-name comparison per view: "softknob" gives true, while "SoftKnob" and an
// empty name fall through to false.
#define KV_IS_SLIDER_VIEW(inContext, inView, inViewWord)                                         \
    if (inName == std::string_view(inViewWord))                                                  \
        return true;
    KV_SLIDER_VIEWS(KV_IS_SLIDER_VIEW, ~)
#undef KV_IS_SLIDER_VIEW
    return false;
}

// Takes the type literally. The words "" and "slider", which CreateSlider treats as untyped, are
// not folded here and match no typed set, so such a call gives null.
std::unique_ptr<ISlider> CreateComposedSlider(std::string_view inViewName,
                                              std::string_view inTypeName, const Node* inNode,
                                              const std::string& inName,
                                              IMidiAssignmentManager* inMidiManager,
                                              DeclarativeUI::SShared& ioShared)
{
    return Lookup(true, inViewName, inTypeName, inNode, inName, inMidiManager, ioShared);
}

// Never gives null for a name that IsSliderViewName accepts on account of the type, since no type
// is compared on this path.
std::unique_ptr<ISlider> CreateNoFeatureSlider(std::string_view inViewName, const Node* inNode,
                                               const std::string& inName,
                                               IMidiAssignmentManager* inMidiManager,
                                               DeclarativeUI::SShared& ioShared)
{
    // The empty type name only fills the parameter; false makes CreateForView return before it
    // compares types.
    return Lookup(false, inViewName, {}, inNode, inName, inMidiManager, ioShared);
}

// Resolves style, type and view in that order, then looks up, checks and records. For example, a
// "slider" element with view="softknob" and type="fader" becomes the SoftKnob composition with
// WithFader, and is recorded as "fader_softknob" when recording is on.
std::unique_ptr<ISlider> CreateSlider(const Node* inNode, const std::string& inName,
                                      IMidiAssignmentManager* inMidiManager,
                                      DeclarativeUI::SShared& ioShared)
{
    // Fetched first because both attributes below may come from the style instead of the element.
    const Node* style = ioShared.GetStyleNode(inNode);
    const std::string type = ResolvedAttribute("type", inNode, style, ioShared);
    std::string view(inNode->name(), inNode->name_size());
    // Only the generic tag can be redirected; a "softbar" element keeps its view whatever its
    // "view" attribute says. The attribute's presence is tested first because ResolvedAttribute
    // gives "" for an absent one, which would replace the valid name "slider" and make the lookup
    // fail.
    if (view == "slider" && XMLUtils::FindAttribute("view", inNode, style) != nullptr)
        view = ResolvedAttribute("view", inNode, style, ioShared);
    // An explicit type of "slider" means the same as none, so it must be sorted out before the
    // typed lookup, which has no such word.
    const bool typed = !type.empty() && type != "slider";
    std::unique_ptr<ISlider> slider =
        typed ? CreateComposedSlider(view, type, inNode, inName, inMidiManager, ioShared)
              : CreateNoFeatureSlider(view, inNode, inName, inMidiManager, ioShared);
    // The lookups report a failed match with null; from here on the slider is known to exist, as
    // both branches throw.
    if (slider == nullptr)
    {
        // The message depends on whether a type was given, not on which name failed: an unknown
        // view together with a type is reported as an unknown slider, with both names in the text.
        if (typed)
            THROW_EXCEPTION("ISlider: slider unknown. view:'" << view << "', type='" << type
                                                              << "'");
        THROW_EXCEPTION("ISlider: view unknown:'" << view << "'");
    }
    // Recording comes after the null check and after construction, so an element that throws
    // leaves no entry.
    if (ioShared.mRecordUsedComponents)
    {
        ioShared.mUsedComponents.insert("ISlider");
        // The test is on the type text, not on typed: a "softbar" without a type is recorded as
        // "softbar", with type "fader" as "fader_softbar", and with type "slider" as
        // "slider_softbar".
        ioShared.mUsedComponents.insert(type.empty() ? view : type + "_" + view);
    }
    return slider;
}
} // namespace Talvesk::JuceTalveskLib
