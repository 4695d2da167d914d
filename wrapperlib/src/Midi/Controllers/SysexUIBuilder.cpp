/*
 * Turns an XML description into components, tab groups and signal connections held by a
 * SysexShared registry. Constants are read first, components next and actions last, because later
 * stages use what earlier ones registered; then the components, and after them the actions, are
 * told that all is built. ForEachChildNode walks both the component tree and the actions,
 * expanding "for" and "if" and passing other elements to a handler. One Build object goes through
 * every stage, so its limits apply to the document as a whole. Failures travel as exceptions to
 * BuildSysexBrowserFromXML, which logs them and returns false.
 */
#include "wrapperlib/src/Midi/Controllers/SysexUIBuilder.h"

#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/platform/CheckedFileRead.h"
#include "basictools/xml/XMLParse.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/Utils/NodeArrays.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "wrapperlib/src/Midi/Controllers/Meltrix3/Screens/ZQ3EditPresetScreen.h"
#include "wrapperlib/src/Midi/Controllers/Meltrix3/Screens/ZQ3ListPages.h"
#include "wrapperlib/src/Midi/Controllers/Meltrix3/Screens/ZQ3Screen2L.h"
#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3Browser.h"
#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3SysexButton.h"
#include "wrapperlib/src/Midi/Controllers/OutputHWManager.h"
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"
#include "wrapperlib/src/Midi/Controllers/SysexShared.h"
#include "wrapperlib/src/Midi/Controllers/SysexTabGroup.h"

namespace Talvesk::WrapperLib::SysexUIBuilder
{
namespace
{
using JuceTalveskLib::DeclarativeUI::SignalConnector;

std::string Name(const Node& inNode)
{
    // The size is passed because rapidxml can leave names without a terminating zero, depending on
    // the parse flags.
    return std::string(inNode.name(), inNode.name_size());
}

const rapidxml::xml_attribute<char>* FindAttribute(const Node& inNode, const char* inName)
{
    return inNode.first_attribute(inName);
}

// An absent attribute gives nullopt and an empty one gives an empty string, so callers can tell
// text="" from no text at all.
std::optional<std::string> Text(const Node& inNode, const char* inName)
{
    const auto* attribute = FindAttribute(inNode, inName);
    if (attribute == nullptr)
        return std::nullopt;
    return std::string(attribute->value(), attribute->value_size());
}

// Only absence throws: title="" passes and returns an empty string.
std::string Required(const Node& inNode, const char* inName)
{
    std::optional<std::string> text = Text(inNode, inName);
    if (!text)
        THROW_EXCEPTION(Name(inNode) << ": Attribute (" << inName << ") required not defined");
    return *text;
}

// One build: the registry and the bounds shared by every walk.
struct Build
{
    // Owned by the caller and must outlive the build; the results of the build stay reachable
    // through it.
    SysexShared& mShared;
    // The three totals only grow and are never reset per element or loop. That is what bounds
    // nesting: a loop of 400 passes inside another of 400 would make 160000 inner passes and is
    // stopped at the limit of 100000.
    size_t mVisits = 0;
    size_t mComponents = 0;
    size_t mTextBytes = 0;

    // One element read (its attributes, which the readers copy) or one loop pass.
    void Visit(const Node& inNode)
    {
        CountPass(inNode);
        size_t bytes = 0;
        for (const auto* attribute = inNode.first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
            bytes += attribute->value_size();
        Charge(bytes, &inNode);
    }
    void CountPass(const Node& inNode)
    {
        // Raised before the test, so visit 100000 still passes and visit 100001 throws.
        if (++mVisits > kMaxVisits)
            THROW_EXCEPTION("[SYXML] Too many elements and loop passes (max "
                            << kMaxVisits << ") at " << Name(inNode));
    }
    void Charge(size_t inBytes, const Node* inNode)
    {
        // Added before the test, so a total of exactly 16 MiB passes and one byte more throws. A
        // null node only means that the message can't say where it happened.
        mTextBytes += inBytes;
        if (mTextBytes > kMaxTextBytes)
            THROW_EXCEPTION("[SYXML] More than " << kMaxTextBytes
                                                 << " bytes of text read and resolved"
                                                 << (inNode ? " at " + Name(*inNode) : ""));
    }
    void CheckDepth(int inDepth, const Node& inNode) const
    {
        if (inDepth > kMaxDepth)
            THROW_EXCEPTION("[SYXML] Nesting deeper than " << kMaxDepth << " at " << Name(inNode));
    }
    // Charges the resolved text on top of the raw attribute already charged by Visit. A 1 MiB text
    // without constants therefore costs about 2 MiB each time its element is read, and a loop
    // around it is refused at about the eighth pass.
    std::string Resolve(const std::string& inText)
    {
        std::string resolved = mShared.ResolveConstants(inText);
        Charge(resolved.size(), nullptr);
        return resolved;
    }
    std::string ResolvedRequired(const Node& inNode, const char* inName)
    {
        // Same charge as Resolve, but the element is known here, so the error can name it.
        std::string resolved = mShared.ResolveConstants(Required(inNode, inName));
        Charge(resolved.size(), &inNode);
        return resolved;
    }
    double Evaluate(const std::string& inText) const
    {
        // The variables are taken from the registry at each call, so an expression inside a loop
        // sees the values of the current pass.
        return ArithmeticExpression::Evaluate(
            inText, ExpressionVariables(mShared.mDoubleConstants));
    }
    // "${NAME}" names a numeric constant (rounded); any other text must be a whole number.
    int64_t Integer(const Node& inNode, const char* inName, int64_t inDefault) const
    {
        const std::optional<std::string> text = Text(inNode, inName);
        if (!text)
            return inDefault;
        double value = 0.0;
        // More than three characters means at least one between the braces: "${N}" has four, and
        // substr(2, 1) gives "N". "${}" falls through to the number branch and throws there.
        if (text->size() > 3 && text->rfind("${", 0) == 0 && text->back() == '}')
        {
            const auto it = mShared.mDoubleConstants.find(text->substr(2, text->size() - 3));
            if (it == mShared.mDoubleConstants.end())
                THROW_EXCEPTION(Name(inNode) << ": constant not found in " << inName << ": "
                                             << *text);
            value = std::round(it->second);
        }
        else
        {
            std::istringstream stream(*text);
            long long parsed = 0;
            // The eof test refuses leftovers: "12" is read up to the end of the text, while "12px"
            // and "12 " stop earlier and throw. Empty text and numbers too large for long long
            // fail in the extraction itself.
            if (!(stream >> parsed) || !stream.eof())
                THROW_EXCEPTION(Name(inNode) << ": " << inName << " is not a number: " << *text);
            return parsed;
        }
        // Written as a negated comparison so that NaN, which compares false, throws as well. The
        // bound lies below 2^53, so the rounded value converts to an integer exactly.
        if (!(std::fabs(value) < 9.0e15))
            THROW_EXCEPTION(Name(inNode) << ": " << inName << " out of range: " << *text);
        return static_cast<int64_t>(value);
    }
};

using Handler = std::function<void(Node&, int)>;

// Removes a loop's variables however the loop ends.
struct LoopScope
{
    // Held by reference, so the vector must be declared before the scope object: locals are
    // destroyed in reverse order, and the destructor still needs the variables, also when the loop
    // body throws.
    std::vector<JuceTalveskLib::ForLoopVariable>& mVariables;
    SysexShared& mShared;
    ~LoopScope() { JuceTalveskLib::FinishForLoop(mVariables, mShared, true); }
};

void ForEachChildNode(const Node& inNode, Build& ioBuild, int inDepth, const Handler& inHandler);

void ExpandFor(const Node& inFor, Build& ioBuild, int inDepth, const Handler& inHandler)
{
    auto variables = JuceTalveskLib::BuildForLoopVariables(inFor, ioBuild.mShared);
    const LoopScope scope{variables, ioBuild.mShared};
    for (;;)
    {
        // Every pass counts, so that an empty loop over a huge range ends too; its attributes
        // were read once, its values are copied into the constants each pass.
        ioBuild.CountPass(inFor);
        bool more = true;
        for (auto& variable : variables)
        {
            // Next stands to the left of && so that every variable advances on each pass, even
            // after another has run out. The shortest one ends the loop: with 3 and 5 values the
            // body runs three times, and the fourth pass, counted too, only finds the end.
            more = variable.Next(ioBuild.mShared, true) && more;
            ioBuild.Charge(variable.GetCurrent().size(), &inFor);
        }
        if (!more)
            break;
        ForEachChildNode(inFor, ioBuild, inDepth + 1, inHandler);
    }
}

void ExpandIf(const Node& inIf, Build& ioBuild, int inDepth, const Handler& inHandler)
{
    // Constants are replaced in the text first and the result is then evaluated as arithmetic, so
    // the attribute may hold a whole formula.
    const double value = ioBuild.Evaluate(ioBuild.ResolvedRequired(inIf, "constant"));
    // Compared as a double: a huge or NaN result is never converted to an integer.
    const double truncated = std::trunc(value);
    // By default only a value that truncates to 1 holds: 1.9 does, 0.5 and 2 don't. With
    // positive_or_negative set to 1, anything that truncates above zero holds: 2.7 does, 0.9 and
    // -3 don't. NaN fails both comparisons, so the body is skipped.
    const bool holds = ioBuild.Integer(inIf, "positive_or_negative", 0) == 1 ? truncated > 0
                                                                            : truncated == 1;
    if (holds)
        ForEachChildNode(inIf, ioBuild, inDepth + 1, inHandler);
}

// The handler never sees "for" or "if" themselves. Their children reach it through the recursion,
// one level deeper, and may hold further loops and conditions.
void ForEachChildNode(const Node& inNode, Build& ioBuild, int inDepth, const Handler& inHandler)
{
    // Checked before looking for children, so it applies to leaves as well. A component at level
    // 31 asks for its children at depth 32 and passes; one at level 32 asks at 33 and is refused
    // even if it's empty.
    ioBuild.CheckDepth(inDepth, inNode);
    for (Node* child = inNode.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        // Comes before the handler, so an element over the limits is refused before its attributes
        // are copied and resolved.
        ioBuild.Visit(*child);
        const std::string name = Name(*child);
        if (name == "for")
            ExpandFor(*child, ioBuild, inDepth, inHandler);
        else if (name == "if")
            ExpandIf(*child, ioBuild, inDepth, inHandler);
        else
            inHandler(*child, inDepth);
    }
}

void BuildConstantsNode(const Node* inConstants, Build& ioBuild)
{
    SysexShared& shared = ioBuild.mShared;
    // Defined ahead of the document's own constants, and even when there is no constants node, so
    // expressions can name it in any description. The last argument is the flag that
    // "ignore-if-exists" fills for the constants below.
    shared.AddDoubleConstant("IS_SOLVARRA", 0.0, true);
    if (inConstants == nullptr)
        return;
    // A plain walk in document order: a constant can use those above it, and "for" and "if" are
    // not expanded here.
    for (Node* child = inConstants->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        ioBuild.Visit(*child);
        const std::string tag = Name(*child);
        if (tag == "xmlfile")
            THROW_EXCEPTION("[SYXML] No support for xmlfile in constants node.");
        // Required for any tag that gets this far, even one that no branch below handles and that
        // therefore adds nothing.
        const std::string name = Required(*child, "name");
        const std::optional<std::string> ignoreText = Text(*child, "ignore-if-exists");
        const bool ignore =
            ignoreText && xml_tools::ParseBool(*ignoreText, tag, "ignore-if-exists");
        if (tag == "double")
        {
            // The raw text goes straight to the evaluator, which gets the numeric constants as
            // variables. String constants below go through Resolve instead, which also charges
            // their size.
            const double value = ioBuild.Evaluate(Required(*child, "value"));
            shared.AddDoubleConstant(name, value, ignore);
        }
        else if (tag == "color")
            shared.AddColourConstant(
                name, JuceTalveskLib::AColour::EvaluateColour(Required(*child, "value"), shared),
                ignore);
        else if (tag == "string")
            shared.AddStringConstant(name, ioBuild.Resolve(Required(*child, "value")), ignore);
    }
}

// The common attributes of a component element.
void ApplyCommonAttributes(const Node& inNode, SysexComponent& ioComponent, Build& ioBuild)
{
    if (const std::optional<std::string> text = Text(inNode, "text"))
        ioComponent.SetText(ioBuild.Resolve(*text));
    if (const std::optional<std::string> colour = Text(inNode, "color"))
        ioComponent.SetColour(JuceTalveskLib::AColour::EvaluateColour(*colour, ioBuild.mShared));
    // A missing "hide" counts as 0, so visibility is set each time, whereas a missing text or
    // colour leaves the component's own value alone.
    const int64_t hide = ioBuild.Integer(inNode, "hide", 0);
    if (hide != 0 && hide != 1)
        THROW_EXCEPTION(Name(inNode) << ": hide must be 0 or 1, not " << hide);
    ioComponent.SetVisible(hide == 0);
}

OutputHWManager& RequireManager(const SysexShared& inShared, const std::string& inTag)
{
    // Asked for only by the tags that need it, so a description without them builds with no
    // manager present.
    OutputHWManager* manager = inShared.GetManager();
    if (manager == nullptr)
        THROW_EXCEPTION("[SYXML] " << inTag << " needs the hardware controller manager");
    return *manager;
}

// The attributes are read before the screen joins the tree. If reading throws, the unique_ptr
// destroys the screen and the parent never sees it.
template <typename Screen>
std::unique_ptr<SysexComponent> MakeScreen(const Node& inNode, const std::string& inTitle,
                                           Build& ioBuild, const std::string& inTag)
{
    auto screen = std::make_unique<Screen>(inTitle, RequireManager(ioBuild.mShared, inTag));
    screen->ReadScreenAttributes(inNode, ioBuild.mShared);
    return screen;
}

// Takes the button over and hands it back as the base type, so a throw while reading its
// attributes destroys it here.
template <typename Button>
std::unique_ptr<SysexComponent> ReadButton(std::unique_ptr<Button> inButton, Node& inNode,
                                           Build& ioBuild)
{
    inButton->ReadAttributes(inNode, ioBuild.mShared);
    return inButton;
}

// The component table. Tags are compared as texts: two tags whose hashes collide stay two
// tags.
std::unique_ptr<SysexComponent> CreateSysexComponent(const std::string& inTag, Node& inNode,
                                                     const std::string& inTitle, Build& ioBuild)
{
    SysexShared& shared = ioBuild.mShared;
    if (inTag == "syxcomponent")
        return std::make_unique<SysexComponent>(inTitle);
    if (inTag == "zq3_browser")
        return std::make_unique<ZQ3Browser>(inTitle, RequireManager(shared, inTag));
    if (inTag == "zq3_screen2l")
        return MakeScreen<ZQ3Screen2L>(inNode, inTitle, ioBuild, inTag);
    if (inTag == "zq3_browse_presets")
    {
        auto screen = std::make_unique<ZQ3BrowsePresetsScreen>(inTitle, RequireManager(shared, inTag));
        screen->ReadScreenAttributes(inNode, shared);
        const int64_t hotswap = ioBuild.Integer(inNode, "is-hotswap-slot", 0);
        if (hotswap != 0 && hotswap != 1)
            THROW_EXCEPTION(inTag << ": is-hotswap-slot must be 0 or 1, not " << hotswap);
        screen->SetHotswapSlot(hotswap == 1);
        return screen;
    }
    if (inTag == "zq3_browse_filters")
        return std::make_unique<ZQ3BrowseFiltersScreen>(inTitle, RequireManager(shared, inTag));
    if (inTag == "zq3_edit_preset")
        return MakeScreen<ZQ3EditPresetScreen>(inNode, inTitle, ioBuild, inTag);
    if (inTag == "zq3_keyboard_settings")
    {
        auto screen = std::make_unique<ZQ3KeyboardSettingsScreen>(inTitle,
                                                                  RequireManager(shared, inTag));
        screen->ReadScreenAttributes(inNode, shared);
        screen->SetBackLeavesPage(false);
        return screen;
    }
    if (inTag == "zq3_popup")
    {
        auto popup = std::make_unique<ZQ3Popup>(inTitle, RequireManager(shared, inTag));
        popup->ReadScreenAttributes(inNode, shared);
        // A missing event-type becomes empty text and ends in kPlain, as does any value not
        // listed, so an unknown type is not an error.
        const std::string type = ioBuild.Resolve(Text(inNode, "event-type").value_or(""));
        popup->SetType(type == "param-value"       ? ZQ3Popup::kParamValue
                       : type == "split-point"     ? ZQ3Popup::kSplitPoint
                       : type == "transpose-event" ? ZQ3Popup::kTransposition
                                                   : ZQ3Popup::kPlain);
        return popup;
    }
    if (inTag == "zq3_playlist_view")
        return std::make_unique<ZQ3PlaylistView>(inTitle, RequireManager(shared, inTag));
    if (inTag == "zq3_more_menu")
        return std::make_unique<ZQ3MoreMenu>(inTitle, RequireManager(shared, inTag), false);
    if (inTag == "zq3_button")
        return ReadButton(std::make_unique<ZQ3SysexButton>(inTitle), inNode, ioBuild);
    if (inTag == "zq3_buttoncontrolled")
    {
        OutputHWManager& manager = RequireManager(shared, inTag);
        const std::string param = ioBuild.ResolvedRequired(inNode, "param");
        // A parameter the host doesn't know doesn't stop the build: the button gets -1, which no
        // uint32_t id can equal once widened to int64_t.
        const std::optional<uint32_t> id = manager.GetHost().FindParamId(param);
        return ReadButton(std::make_unique<ZQ3SysexButtonControlled>(
                              inTitle, id ? static_cast<int64_t>(*id) : int64_t{-1}, manager),
                          inNode, ioBuild);
    }
    if (inTag == "zq3_back_button")
        return ReadButton(std::make_unique<ZQ3BackButton>(inTitle, std::nullopt), inNode, ioBuild);
    // An unknown tag fails the whole build instead of being skipped.
    THROW_EXCEPTION("[SYXML] Cannot create component with tag " << inTag
                                                                << ": tag not recognized");
}

void BuildSysexComponentNode(Node& inNode, SysexComponent& ioParent, int inLevel,
                             Build& ioBuild);

void BuildSysexComponentChildren(const Node& inNode, SysexComponent& ioParent, int inLevel,
                                 Build& ioBuild)
{
    // The handler keeps the same parent at any depth of "for" and "if", so components made inside
    // them attach directly to ioParent; only inDepth shows the extra nesting.
    ForEachChildNode(inNode, ioBuild, inLevel,
                     [&](Node& inChild, int inDepth)
                     { BuildSysexComponentNode(inChild, ioParent, inDepth, ioBuild); });
}

void BuildSysexComponentNode(Node& inNode, SysexComponent& ioParent, int inLevel, Build& ioBuild)
{
    const std::string tag = Name(inNode);
    // Resolved, so that a loop body can use its variable to give each pass a different title; a
    // component reported as already present ends the build.
    const std::string title = ioBuild.ResolvedRequired(inNode, "title");
    // Counted before creation, so component 4097 is refused without being constructed.
    if (++ioBuild.mComponents > kMaxComponents)
        THROW_EXCEPTION("[SYXML] More than " << kMaxComponents << " components at " << tag
                                             << " title = " << title);
    std::unique_ptr<SysexComponent> created = CreateSysexComponent(tag, inNode, title, ioBuild);
    if (!created)
        THROW_EXCEPTION("[SYXML] Node does not exist " << tag << " title = '" << title
                                                       << "' at level " << inLevel << " ");
    // Ownership passes to the parent here, before the common attributes and children are read. The
    // raw pointer is used from now on, and null means that the parent refused the component.
    SysexComponent* component = ioParent.AddChild(std::move(created));
    if (component == nullptr)
        THROW_EXCEPTION("[SYXML] Component " << title << " already present in the tree.");
    ApplyCommonAttributes(inNode, *component, ioBuild);
    if (!ioBuild.mShared.RegisterComponent(*component))
        THROW_EXCEPTION("[SYXML] Component " << title << " already found.");
    try
    {
        BuildSysexComponentChildren(inNode, *component, inLevel + 1, ioBuild);
    }
    catch (const std::exception& inError)
    {
        // Each enclosing component adds its own tag and title in front as the exception climbs, so
        // the final message reads as a path from the outermost component down to the cause.
        THROW_EXCEPTION("[SYXML] Error to build children of node " << tag << " title = " << title
                                                                   << ": " << inError.what());
    }
    // Runs from the bottom up: the recursion has returned, so the children have already had their
    // own call.
    component->OnChildrenBuilt();
}

// "signal" with "src", or "slot" with "dest": both or neither.
bool ReadPair(const Node& inNode, const char* inFirst, const char* inSecond,
              std::string& outFirst, std::string& outSecond, Build& ioBuild)
{
    const std::optional<std::string> first = Text(inNode, inFirst);
    const std::optional<std::string> second = Text(inNode, inSecond);
    // True when exactly one of the two is present: "signal" without "src" throws, and so does
    // "src" without "signal". Neither present returns false and leaves the outputs untouched.
    if (first.has_value() != second.has_value())
        THROW_EXCEPTION(Name(inNode) << ": can't have attribute " << (first ? inFirst : inSecond)
                                     << " without attribute " << (first ? inSecond : inFirst)
                                     << ".");
    if (!first)
        return false;
    outFirst = ioBuild.Resolve(*first);
    outSecond = ioBuild.Resolve(*second);
    return true;
}

void ConnectSignalNode(const Node& inNode, Build& ioBuild)
{
    std::string signal;
    std::string source;
    std::string slot;
    std::string destination;
    const bool hasSignal = ReadPair(inNode, "signal", "src", signal, source, ioBuild);
    const bool hasSlot = ReadPair(inNode, "slot", "dest", slot, destination, ioBuild);
    // ReadPair accepts a pair that is wholly absent, but a connection needs both ends.
    if (!hasSignal || !hasSlot)
        THROW_EXCEPTION("[SYXML] connect needs a signal with its src and a slot with its dest");
    // Both ends are looked up at once, not deferred, which is why the actions are read after the
    // whole component tree.
    auto& signals = ioBuild.mShared.GetSignals(source);
    auto& slots = ioBuild.mShared.GetSlots(destination);
    if (!SignalConnector(signals, slots).Connect(signal, slot))
        THROW_EXCEPTION("[SYXML] Cannot connect signal " << signal << " from component  ("
                                                         << source << ") to slot " << slot
                                                         << " for component (" << destination
                                                         << ")");
}

void MultiConnectNode(const Node& inNode, Build& ioBuild)
{
    const std::string signal = ioBuild.ResolvedRequired(inNode, "signal");
    const std::string slot = ioBuild.ResolvedRequired(inNode, "slot");
    std::vector<std::string> sources;
    std::vector<std::string> destinations;
    // The children are read directly, not through ForEachChildNode, so a "for" or "if" in here
    // counts as an unknown node and throws.
    for (Node* child = inNode.first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
            continue;
        ioBuild.Visit(*child);
        const std::string tag = Name(*child);
        const std::optional<std::string> name = Text(*child, "name");
        if ((tag != "src" && tag != "dest") || !name)
            THROW_EXCEPTION("[SYXML][multi_connect] Unknown node " << tag
                                                                   << ", or missing name attribute");
        (tag == "src" ? sources : destinations).push_back(ioBuild.Resolve(*name));
    }
    if (sources.empty() || destinations.empty())
        THROW_EXCEPTION("[SYXML][multi_connect] Missing sources or destinations");
    for (const std::string& source : sources)
        for (const std::string& destination : destinations)
        {
            // Resolved names are compared, so a component listed on both sides isn't connected to
            // itself: sources A and B with destinations A and B give only A to B and B to A.
            if (source == destination)
                continue;
            // Each connection counts as a visit because the pairs multiply: 400 sources and 400
            // other destinations would be 160000 connections from only 800 elements.
            ioBuild.Visit(inNode);
            auto& signals = ioBuild.mShared.GetSignals(source);
            auto& slots = ioBuild.mShared.GetSlots(destination);
            if (!SignalConnector(signals, slots).Connect(signal, slot))
                THROW_EXCEPTION("[SYXML][multi_connect] Cannot connect signal "
                                << signal << " from component  (" << source << ") to slot "
                                << slot << " for component (" << destination << ")");
        }
}

void BuildActionsNode(const Node& inActions, Build& ioBuild, int inDepth);

void BuildActionNode(Node& inNode, Build& ioBuild, int inDepth)
{
    const std::string tag = Name(inNode);
    // Sections may nest; each adds a level, so the depth limit covers them too.
    if (tag == "actions")
        BuildActionsNode(inNode, ioBuild, inDepth + 1);
    else if (tag == "connect")
        ConnectSignalNode(inNode, ioBuild);
    else if (tag == "multi_connect")
        MultiConnectNode(inNode, ioBuild);
    else if (tag == "tab_group")
    {
        // The title is taken as it stands.
        auto group = std::make_unique<SysexTabGroup>(Required(inNode, "title"));
        // Kept because the unique_ptr is empty after the move; the group itself stays at the same
        // address.
        SysexTabGroup* built = group.get();
        // Owned before it reads its children, so that a failure leaves nothing unowned.
        ioBuild.mShared.AddTabGroup(std::move(group));
        built->SetAttributes(inNode, ioBuild.mShared);
        // Registered only once its attributes have been read, so a group that throws in
        // SetAttributes is owned by the registry but not listed as an action.
        ioBuild.mShared.RegisterAction(*built);
    }
    else
        THROW_EXCEPTION("[SYXML] Unsupported action " << tag << " title = "
                                                      << Text(inNode, "title").value_or(""));
}

void BuildActionsNode(const Node& inActions, Build& ioBuild, int inDepth)
{
    ForEachChildNode(inActions, ioBuild, inDepth,
                     [&](Node& inChild, int inChildDepth)
                     { BuildActionNode(inChild, ioBuild, inChildDepth); });
}

void BuildDocument(std::string& ioText, const std::string& inSourceName, SysexShared& ioShared,
                   bool& outBuilt)
{
    rapidxml::xml_document<char> document;
    // Parsing in place writes into the text, and the nodes point into it, so ioText must outlive
    // the document and stay unchanged while it's in use.
    xml_tools::ParseInPlace(document, ioText, false);
    const Node* root = document.first_node("rootnode");
    if (root == nullptr)
    {
        // Logged here and ended with a plain return: a throw would be logged by the caller as
        // well.
        TLOG("controllers", eLogError, " Error on opening XML document " << inSourceName);
        outBuilt = false;
        return;
    }
    Build build{ioShared};
    BuildConstantsNode(root->first_node("constants"), build);
    const Node* components = root->first_node("syxcomponents");
    if (components == nullptr)
        THROW_EXCEPTION("Node (syxcomponents) required not defined ");
    SysexComponent* holder = ioShared.GetBrowserHolder();
    if (holder == nullptr)
        THROW_EXCEPTION("[SYXML] No browser holder to build under");
    // The "syxcomponents" element creates nothing itself. Its attributes go to the existing
    // holder, and its children start at level 0 beneath it.
    ApplyCommonAttributes(*components, *holder, build);
    BuildSysexComponentChildren(*components, *holder, 0, build);
    if (const Node* actions = root->first_node("actions"))
        BuildActionsNode(*actions, build, 0);
    // Waits until the actions are read, so the components are called with the connections already
    // made; the actions follow once every component has had its call.
    for (const auto& entry : ioShared.GetComponents())
        entry.second->OnAllComponentsBuilt(ioShared);
    for (const auto& entry : ioShared.GetActions())
        entry.second->OnAllComponentsBuilt(ioShared);
    // Reached only if nothing threw, so a build that stops halfway never reports success.
    outBuilt = true;
}
} // namespace

bool BuildSysexBrowserFromFile(SysexShared& ioShared, const std::string& inPath)
{
    std::string text;
    // The size limit goes into the read itself, so an oversized file is refused before any
    // parsing.
    const Platform::FileReadStatus status = Platform::ReadRegularFile(inPath, kMaxFileBytes, text);
    if (status != Platform::FileReadStatus::eRead)
    {
        TLOG("controllers", eLogError,
             ": [SYXML] File error: " << inPath << ": " << Platform::FileReadStatusText(status));
        return false;
    }
    // Moved, not copied: the text can be up to 4 MiB and isn't needed here again.
    return BuildSysexBrowserFromXML(ioShared, std::move(text), inPath);
}

bool BuildSysexBrowserFromXML(SysexShared& ioShared, std::string inText,
                              const std::string& inSourceName)
{
    bool built = false;
    try
    {
        BuildDocument(inText, inSourceName, ioShared, built);
    }
    catch (const std::exception& inError)
    {
        TLOG("controllers", eLogError,
             ": [SYXML] Error on parse file " << inSourceName << " : " << inError.what());
        return false;
    }
    catch (...)
    {
        // Catches what doesn't derive from std::exception, so there is no message to log but still
        // no exception leaves the builder.
        TLOG("controllers", eLogError, ": [SYXML] Error on parse file " << inSourceName);
        return false;
    }
    // False here means that the root node was missing, which has already been logged.
    return built;
}
} // namespace Talvesk::WrapperLib::SysexUIBuilder
