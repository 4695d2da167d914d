// The dispatch tables of the two factories and the creators registered for their rules.
// The names chosen for rules the format leaves open are documented in
// docs/gui-description-format.md with every other element.
#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "basictools/log/CLog.h"
#include "basictools/log/LogOutputChange.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/Expression.h"
#include "jucetalvesklib/src/DeclarativeUI/Actions/FilePathFormatter.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/Flex.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/MouseGroups.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
// Sorted by hash for the binary search of the dispatch.
struct HashedRules
{
    // Keeps the address of each row, not a copy, so inRules must outlive this object and must not
    // grow afterwards. Both callers pass a function-local static const vector, which meets that.
    explicit HashedRules(const std::vector<ElementRule>& inRules)
    {
        for (const ElementRule& rule : inRules)
            mEntries.emplace_back(UIBuilder::HashName(rule.mName), &rule);
        // Find looks at the first entry of a hash and at no other, so the names of one table need
        // distinct hashes. A new row whose name shares its hash with another row would leave one
        // of the two unreachable.
        std::sort(mEntries.begin(), mEntries.end(),
                  [](const auto& inA, const auto& inB) { return inA.first < inB.first; });
    }
    // Returns the row of the name as written in the description, which for an alias is the alias's
    // own row. The comparison is exact, so "MCBSeparator" is found and "mcbseparator" is not.
    const ElementRule* Find(std::string_view inName) const
    {
        // No row has an empty name, so this answers without hashing or searching.
        if (inName.empty())
            return nullptr;
        const uint64_t hash = UIBuilder::HashName(inName);
        // lower_bound gives the first entry whose hash is not below the wanted one, which is not
        // yet a match. With hashes 10, 20 and 30, a search for 20 stops at 20, one for 25 stops at
        // 30 and one for 40 runs to the end; the test below has to turn the last two away.
        const auto it = std::lower_bound(mEntries.begin(), mEntries.end(), hash,
                                         [](const auto& inEntry, uint64_t inHash)
                                         { return inEntry.first < inHash; });
        // A colliding hash of another name selects nothing.
        if (it == mEntries.end() || it->first != hash || it->second->mName != inName)
            return nullptr;
        return it->second;
    }
    // Pairs of name hash and row, in ascending hash order once the constructor is done. The binary
    // search in Find depends on that order.
    std::vector<std::pair<uint64_t, const ElementRule*>> mEntries;
};

// Maps a name to the function that makes its object; a null function pointer stands for no
// creator. The methods each take the lock for their own duration and hand out copies, so no
// reference into the map gets out through them. Widgets and actions are keyed by the rule's name,
// shared components and sample memories by the element name itself.
template <typename Creator> struct CreatorTable
{
    // A plain mutex may not be locked twice by one thread, so no method here may call another one
    // while it holds the lock.
    std::mutex mMutex;
    // The transparent std::less<> lets Get search with a string_view without building a
    // std::string. The keys are owned strings, so a caller's name may go away after Set.
    std::map<std::string, Creator, std::less<>> mCreators;

    // True when the rule had a creator before.
    bool Set(std::string_view inRule, Creator inCreator)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // insert_or_assign reports true for a new key and false for an overwritten one, hence the
        // negation. The first Set of "knob" answers false, and a second one stores its creator and
        // answers true, which makes the callers log their warning.
        return !mCreators.insert_or_assign(std::string(inRule), inCreator).second;
    }
    // A snapshot: later changes to the table do not show in it, nor the other way round.
    std::map<std::string, Creator, std::less<>> Copy()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mCreators;
    }
    // Puts inCreators in and gives the former ones back.
    std::map<std::string, Creator, std::less<>>
    Exchange(std::map<std::string, Creator, std::less<>> inCreators)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The parameter was taken by value, so after the swap it holds the table's former content
        // and can be returned as the result. The whole replacement happens under one lock, so a
        // concurrent Get sees either the old set or the new one, not a mixture.
        std::swap(mCreators, inCreators);
        return inCreators;
    }
    // Answers null for a name without an entry. The function pointer is copied out and the lock
    // released before the caller runs it, so a creator may itself look up or register creators
    // without blocking on this mutex.
    Creator Get(std::string_view inRule)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto it = mCreators.find(inRule);
        return it == mCreators.end() ? nullptr : it->second;
    }
};

// Serves two rules, "smartcomponent" (and with it the alias "label") and "container". They have
// separate entries, so replacing the creator of one leaves the other as it is. Like the three
// creators below, it leaves mBuildChildren untouched, so the element's children are still built by
// the builder.
std::unique_ptr<SmartComponent> CreatePlain(WidgetRequest& ioRequest)
{
    return std::make_unique<SmartComponent>(ioRequest.mTitle);
}
std::unique_ptr<SmartComponent> CreateOver(WidgetRequest& ioRequest)
{
    return std::make_unique<SmartComponentOver>(ioRequest.mTitle);
}
std::unique_ptr<SmartComponent> CreateMouseGroup(WidgetRequest& ioRequest)
{
    return std::make_unique<SmartComponentMouseGroup>(ioRequest.mTitle);
}
std::unique_ptr<SmartComponent> CreateDropGroup(WidgetRequest& ioRequest)
{
    return std::make_unique<DropComponentMouseGroup>(ioRequest.mTitle);
}

// The shared part of both flex rules. A WidgetCreator is a bare function pointer and cannot carry
// the direction, so two small wrappers below supply it.
std::unique_ptr<SmartComponent> CreateFlex(WidgetRequest& ioRequest, bool inHorizontal)
{
    SShared& shared = ioRequest.mBuilder.GetShared();
    // The result may be null, which the builder then sees as a creator that made nothing; the null
    // test below keeps the root view from being set on it.
    std::unique_ptr<Flex> flex =
        Flex::CreateFromXML(&ioRequest.mNode, ioRequest.mTitle, shared, inHorizontal);
    // Only an editor's root view knows about resolution changes.
    if (flex != nullptr)
        flex->SetRootView(dynamic_cast<IFlexRootView*>(shared.mRootComponent));
    // The move into the base class pointer is implicit here, and a null Flex becomes a null
    // SmartComponent.
    return flex;
}
std::unique_ptr<SmartComponent> CreateFlexVertical(WidgetRequest& ioRequest)
{
    return CreateFlex(ioRequest, false);
}
std::unique_ptr<SmartComponent> CreateFlexHorizontal(WidgetRequest& ioRequest)
{
    return CreateFlex(ioRequest, true);
}

// Works from the element, its title and the builder's shared state. The element name is not passed
// on, since this creator's rule has just one name; the same holds for the file path formatter
// below.
std::unique_ptr<ISmartComponentListener> CreateExpression(ActionRequest& ioRequest)
{
    return Expression::Create(ioRequest.mNode, ioRequest.mTitle, ioRequest.mBuilder.GetShared());
}
std::unique_ptr<ISmartComponentListener> CreateFilePathFormatter(ActionRequest& ioRequest)
{
    return FilePathFormatter::Create(ioRequest.mNode, ioRequest.mTitle,
                                     ioRequest.mBuilder.GetShared());
}

// The builder's registers and the logger, which the factory fills from the new component.
void AttachToLogger(WidgetRequest&, SmartComponent& ioComponent)
{
    if (auto* view = dynamic_cast<LoggerOutputAttachment*>(&ioComponent))
        view->AttachToLogger();
}
void AddResolutionListener(WidgetRequest& ioRequest, SmartComponent& ioComponent)
{
    // Serves both "windowresizerbutton" and "windowresizerbuttoncontrolled". A component that does
    // not implement IWindowResizer is still a valid widget, but it is not entered as a listener.
    if (auto* resizer = dynamic_cast<IWindowResizer*>(&ioComponent))
        ioRequest.mBuilder.AddResolutionListener(resizer);
}
void KeepMissingSamplePopup(WidgetRequest& ioRequest, SmartComponent& ioComponent)
{
    // Hands over a bare address. The hook receives the component by reference, so ownership does
    // not pass through here.
    ioRequest.mBuilder.SetMissingSamplePopup(&ioComponent);
}
void KeepTutoZoneSelection(WidgetRequest& ioRequest, SmartComponent& ioComponent)
{
    ioRequest.mBuilder.SetTutoZoneSelection(&ioComponent);
}
// That instrument's further editors declare the toolbar's children for the main editor only.
void SkipChildrenInSecondaryHarnel(WidgetRequest& ioRequest, SmartComponent&)
{
    const UIBuilder& builder = ioRequest.mBuilder;
    // Slot 0 is the main editor. In slot 1 of "Harnel V" the toolbar itself is made but its
    // children are not; in slot 0, or with any other instrument name, the flag stays as the
    // creator left it.
    if (builder.GetSlotIndex() != 0 && builder.GetInstrumentName() == "Harnel V")
        ioRequest.mBuildChildren = false;
}

// The builder's own creators. They are entered when a table is first used, not by static
// registration objects, which a static link would drop.
std::map<std::string, WidgetCreator, std::less<>> BuiltInWidgetCreators()
{
    // The keys must be rule names, as FindWidgetCreator searches by mRule. "label" therefore needs
    // no entry: its row leads to "smartcomponent" and so to CreatePlain, while an entry under
    // "label" would not be found.
    return {{"smartcomponent", &CreatePlain},
            {"container", &CreatePlain},
            {"smartcomponentover", &CreateOver},
            {"smartcomponentmousegroup", &CreateMouseGroup},
            {"dropcomponentmousegroup", &CreateDropGroup},
            {"flex-vertical", &CreateFlexVertical},
            {"flex-horizontal", &CreateFlexHorizontal}};
}

std::map<std::string, ActionCreator, std::less<>> BuiltInActionCreators()
{
    return {{"expression", &CreateExpression}, {"file-path-formatter", &CreateFilePathFormatter}};
}

// The tables are destroyed when the module unloads: a host that loads it again and again must
// not keep a set of them per load.
CreatorTable<WidgetCreator>& WidgetCreators()
{
    // A function-local static is built on the first call, so a registration made during the
    // start-up of another source file still finds a finished table.
    static CreatorTable<WidgetCreator> sTable;
    // The comma expression assigns the map and yields true, so the fill runs once, as part of
    // initialising sFilled. Other threads wait for that initialisation, which is why the map can
    // be written here without its mutex. The built-ins are in place before the first registration
    // lands, so they cannot overwrite one.
    static const bool sFilled = (sTable.mCreators = BuiltInWidgetCreators(), true);
    (void)sFilled;
    return sTable;
}

CreatorTable<ActionCreator>& ActionCreators()
{
    static CreatorTable<ActionCreator> sTable;
    // Same scheme as in WidgetCreators: the built-in actions are entered once, before the caller
    // gets the table.
    static const bool sFilled = (sTable.mCreators = BuiltInActionCreators(), true);
    (void)sFilled;
    return sTable;
}

CreatorTable<SharedComponentCreator>& SharedCreators()
{
    // Starts empty, as the builder has no shared component of its own. Until a subsystem registers
    // one, CreateSharedComponent returns null.
    static CreatorTable<SharedComponentCreator> sTable;
    return sTable;
}

CreatorTable<SampleMemoryCreator>& MemoryCreators()
{
    // Starts empty too, with the same result for CreateSampleMemory.
    static CreatorTable<SampleMemoryCreator> sTable;
    return sTable;
}
} // namespace

const std::vector<ElementRule>& WidgetRules()
{
    // Columns are name, rule, flags and hook. A lookup returns the row of the name that was used,
    // so an alias row must repeat its rule's flags, as "fader" does for "knob"; Mismatch compares
    // the flags of the rule's own row and would not notice a difference in the alias row. Rows of
    // one rule need not be adjacent ("textbox-controlled" ends the table), nor must the rule's own
    // row come first ("label" stands above "smartcomponent"). Each rule does need a row whose name
    // equals it, or RegisterWidget could not accept it.
    static const std::vector<ElementRule> sRules{
        {"presetmultiloader", "presetmultiloader", 0},
        {"presetloader", "presetloader", 0},
        {"label", "smartcomponent", 0},
        {"smartcomponent", "smartcomponent", 0},
        {"smartcomponentover", "smartcomponentover", 0},
        {"smartcomponentmousegroup", "smartcomponentmousegroup", 0},
        {"dropcomponentmousegroup", "dropcomponentmousegroup", 0},
        {"flex-vertical", "flex-vertical", 0},
        {"flex-horizontal", "flex-horizontal", 0},
        {"knob", "knob", kOwnChildren},
        {"fader", "knob", kOwnChildren},
        {"xypad", "xypad", 0},
        {"button", "button", 0},
        {"icon-button", "button", 0},
        {"ribbon", "ribbon", 0},
        {"codebox", "codebox", 0},
        {"ibutton", "ibutton", 0},
        {"textbox", "textbox", 0},
        {"combobox", "combobox", 0},
        {"joystick", "joystick", 0},
        {"combobox-custom", "combobox-custom", 0},
        {"confirmationbutton", "confirmationbutton", 0},
        {"buttoncontrolled", "buttoncontrolled", 0},
        {"icon-buttoncontrolled", "buttoncontrolled", 0},
        {"circularbutton", "circularbutton", 0},
        {"xyparameterpin", "xyparameterpin", 0},
        {"cablemanager", "cablemanager", 0},
        {"led", "led", 0},
        {"histogram", "histogram", 0},
        {"pianoroll", "pianoroll", 0},
        {"rhythmic-pattern-editor", "rhythmic-pattern-editor", 0},
        {"basiccurveeditor", "basiccurveeditor", 0},
        {"modulation-curve", "modulation-curve", kOwnChildren},
        {"step-sequencer", "step-sequencer", 0},
        {"pianoruler", "pianoruler", 0},
        {"velocitycurveeditor", "velocitycurveeditor", 0},
        {"notecurveeditor", "notecurveeditor", 0},
        {"adsrenvelope", "adsrenvelope", 0},
        {"velocityviewer", "velocityviewer", 0},
        {"curve-small-view", "curve-small-view", 0},
        {"sampleloader", "sampleloader", 0},
        {"velocityroll", "velocityroll", 0},
        {"envelopeeditor", "envelopeeditor", kOwnChildren},
        {"blurable-component", "blurable-component", 0},
        {"envelopemixer", "envelopemixer", 0},
        {"stomps", "stomps", 0},
        {"copyicon", "copyicon", 0},
        {"param-eq", "param-eq", 0},
        {"spectrum", "spectrum", 0},
        {"reverb-screen", "reverb-screen", 0},
        {"draggable_slot", "draggable_slot", 0},
        {"env-follower-visualizer", "env-follower-visualizer", 0},
        {"cableinput", "cableinput", 0},
        {"draggable_slot_container", "draggable_slot_container", 0},
        {"distortion-screen", "distortion-screen", 0},
        {"modulemanager", "modulemanager", 0},
        {"streamfeedbacktracer", "streamfeedbacktracer", 0},
        {"cableoutput", "cableoutput", 0},
        {"eq_spectrum", "eq_spectrum", 0},
        {"multibandeq", "multibandeq", kOwnChildren},
        {"stomp-cable", "stomp-cable", 0},
        {"vocalfilter", "vocalfilter", 0},
        {"orvelle-wavedrawer", "orvelle-wavedrawer", 0},
        {"oscilloscope", "oscilloscope", 0},
        {"effect-pedals", "effect-pedals", 0},
        {"keyboard", "keyboard", 0},
        {"modulation-drag-target", "modulation-drag-target", 0},
        {"rangeselector", "rangeselector", 0},
        {"browsablevelocityeditor", "browsablevelocityeditor", 0},
        {"modulation_drag_source", "modulation_drag_source", 0},
        {"soft-keyboard", "soft-keyboard", 0},
        {"source-editor-with-slots", "source-editor-with-slots", 0},
        {"matrixline", "matrixline", 0},
        {"matrixhighlight", "matrixhighlight", 0},
        {"draggable_modulation_container", "draggable_modulation_container", 0},
        {"eight-positions-keyboard", "eight-positions-keyboard", 0},
        {"destination-editor-with-slots", "destination-editor-with-slots", 0},
        {"source-editor-with-matrix", "source-editor-with-matrix", 0},
        {"destination-editor-with-matrix", "destination-editor-with-matrix", 0},
        {"keyboardselector", "keyboardselector", 0},
        {"cpumeter", "cpumeter", 0},
        {"lfoscreen", "lfoscreen", 0},
        {"dispersion_panel", "dispersion_panel", 0},
        {"modulation_drag_dest", "modulation_drag_dest", 0},
        {"freevelocityroll", "freevelocityroll", 0},
        {"freepianoroll", "freepianoroll", 0},
        {"mini_file_browser", "mini_file_browser", kOwnChildren},
        {"smartfilledbankimage", "smartfilledbankimage", 0},
        {"smartfilledcomponent", "smartfilledcomponent", 0},
        {"smartfilledwithimage", "smartfilledwithimage", 0},
        {"joystick-path", "joystick-path", 0},
        {"aboutpanel", "aboutpanel", 0},
        {"trancegateshapescreen", "trancegateshapescreen", 0},
        {"smartfilledbanklist", "smartfilledbanklist", 0},
        {"grainshapescreen", "grainshapescreen", 0},
        {"modulation_drag_source_display", "modulation_drag_source_display", 0},
        {"cursor", "cursor", 0},
        {"glower", "glower", 0},
        {"scales", "scales", 0},
        {"sclist", "sclist", 0},
        {"window", "window", 0},
        {"spinner", "spinner", 0},
        {"vumeter", "vumeter", 0},
        {"dynalist", "dynalist", 0},
        {"shadower", "shadower", 0},
        {"toplevel", "toplevel", 0},
        {"liveclock", "liveclock", 0},
        {"paramtext", "paramtext", 0},
        {"statusbar", "statusbar", 0},
        {"feedbacktracer", "feedbacktracer", 0},
        {"undosystemdisplay", "undosystemdisplay", 0},
        {"highlight_overlay", "highlight_overlay", 0},
        {"circularstatusbar", "circularstatusbar", 0},
        {"highlightcontainer", "highlightcontainer", 0},
        {"highlightmenu", "highlightmenu", 0},
        {"scalecornercomponent", "scalecornercomponent", 0},
        {"file_navigator", "file_navigator", 0},
        {"filedroptarget", "filedroptarget", 0},
        {"graduation", "graduation", 0},
        {"webbrowser", "webbrowser", 0},
        {"trance-gate-sequencer-editor", "trance-gate-sequencer-editor", 0},
        {"logger_output", "logger_output", 0, &AttachToLogger},
        {"zoomableheader", "zoomableheader", 0},
        {"custom-shaped-component", "custom-shaped-component", 0},
        {"undosystemdisplaylist", "undosystemdisplaylist", 0},
        {"param-selector", "param-selector", 0},
        {"voicemodulator", "voicemodulator", 0},
        {"param-label", "param-label", 0},
        {"progressbar", "progressbar", 0},
        {"softvumeter", "softvumeter", kOwnChildren},
        {"text-layout", "text-layout", 0},
        {"vumeterclip", "vumeterclip", 0},
        {"vumeterpeak", "vumeterpeak", 0},
        {"partialselector", "partialselector", 0},
        {"zoomablecomponent", "zoomablecomponent", 0},
        {"curve-editor", "curve-editor", 0},
        {"imagevumeter", "imagevumeter", 0},
        {"glanimatedimage", "glanimatedimage", 0},
        {"windowresizerbuttoncontrolled", "windowresizerbuttoncontrolled", 0,
         &AddResolutionListener},
        {"windowresizerbutton", "windowresizerbutton", 0, &AddResolutionListener},
        {"resizablecornercomponent", "resizablecornercomponent", 0},
        {"dialog", "dialog", 0},
        {"tuto-list", "tuto-list", kOwnChildren},
        {"text-input-popup", "text-input-popup", 0},
        {"okcanceldialog", "okcanceldialog", 0},
        {"sample-missing-popup", "sample-missing-popup", 0, &KeepMissingSamplePopup},
        {"message-popup", "message-popup", 0},
        {"tuto_focus_component", "tuto_focus_component", 0},
        {"tuto_text_display", "tuto_text_display", kOwnChildren},
        {"midiassignmentresultlist", "midiassignmentresultlist", 0},
        {"midiassignmentresultlistheader", "midiassignmentresultlistheader", 0},
        {"smartsearchbarpresetbrowser", "smartsearchbarpresetbrowser", 0},
        {"search-result-dialog", "search-result-dialog", 0},
        {"presetbrowserresultlist", "presetbrowserresultlist", 0},
        {"simple_browser_toolbar_preset", "simple_browser_toolbar_preset", 0},
        {"smartfilledicon", "smartfilledicon", 0},
        {"preset-save-popup", "preset-save-popup", kPlaceholderInSecondaryCalder},
        {"msegpresetbrowser", "msegpresetbrowser", 0},
        {"smartsearchbar", "smartsearchbar", 0},
        {"activefilterscomponent", "activefilterscomponent", 0},
        {"editablesmartfilledcomponent", "editablesmartfilledcomponent", 0},
        {"simplefilledcomponent", "simplefilledcomponent", 0},
        {"browser_toolbar_preset", "browser_toolbar_preset", kProductFirstInMain,
         &SkipChildrenInSecondaryHarnel},
        {"browsercombobox", "browsercombobox", 0},
        {"presetbrowserresultlistheader", "presetbrowserresultlistheader", 0},
        {"localpresetcombobrowser", "localpresetcombobrowser", 0},
        {"droppresetcomponent", "droppresetcomponent", 0},
        {"smartfilledtypes", "smartfilledtypes", 0},
        {"preset-viewer", "preset-viewer", kPlaceholderInSecondary},
        {"presetbrowser", "presetbrowser", kPlaceholderInSecondary},
        {"editablebutton", "editablebutton", 0},
        {"tagslistcomponent", "tagslistcomponent", 0},
        {"playlistcomponent", "playlistcomponent", 0},
        {"liveplaylistpanel", "liveplaylistpanel", 0},
        {"playlistsmenu", "playlistsmenu", 0},
        {"newplaylistbutton", "newplaylistbutton", 0},
        {"MCBFileBrowser", "MCBFileBrowser", 0},
        {"MCBDispatcher", "MCBDispatcher", 0},
        {"MCBBrowsertextitem", "MCBBrowsertextitem", 0},
        {"timeruler", "timeruler", 0},
        {"zoomruler", "zoomruler", 0},
        {"discretesampleviewer", "discretesampleviewer", 0},
        {"samplebrowser", "samplebrowser", 0},
        {"waveformdisplay", "waveformdisplay", 0},
        {"newsamplebrowser", "newsamplebrowser", 0},
        {"samplewaveformviewer", "samplewaveformviewer", 0},
        {"syncedtimeruler", "syncedtimeruler", 0},
        {"samplelist", "samplelist", 0},
        {"samplebanklist", "samplebanklist", 0},
        {"newsamplelist", "newsamplelist", 0},
        {"samplefolderexplorer", "samplefolderexplorer", 0},
        {"samplemarker", "samplemarker", 0},
        {"sampleviewer", "sampleviewer", 0},
        {"newsamplebanklist", "newsamplebanklist", 0},
        {"soundstore", "soundstore", 0},
        {"storeresultlistheader", "storeresultlistheader", 0},
        {"pack-info-viewer", "pack-info-viewer", 0},
        {"storeresultlist", "storeresultlist", 0},
        {"purchasablepacksfilter", "purchasablepacksfilter", 0},
        {"container", "container", 0},
        {"modulable-button", "modulable-button", 0},
        {"doubleslider", "doubleslider", kOwnChildren},
        {"double-fader", "doubleslider", kOwnChildren},
        {"hoverableslider", "hoverableslider", kOwnChildren},
        {"loopable-multipoint-envelope-editor", "loopable-multipoint-envelope-editor", 0},
        {"multipoint-envelope-editor", "multipoint-envelope-editor", 0},
        {"param-data-function-editor", "param-data-function-editor", 0},
        {"paramdata-functioneditor", "param-data-function-editor", 0},
        {"comb-filter-screen", "comb-filter-screen", 0},
        {"lofi-filter-screen", "lofi-filter-screen", 0},
        {"varek-filter-screen", "varek-filter-screen", 0},
        {"tovan-filter-screen", "tovan-filter-screen", 0},
        {"phaser-filter-screen", "phaser-filter-screen", 0},
        {"cluster-filter-screen", "cluster-filter-screen", 0},
        {"formant-filter-screen", "formant-filter-screen", 0},
        {"surgeon-filter-screen", "surgeon-filter-screen", 0},
        {"multimode-biquad-screen", "multimode-biquad-screen", 0},
        {"opengl_oscilloscope", "opengl_oscilloscope", 0},
        {"opengl-slider", "opengl-slider", kOwnChildren},
        {"opengl_knob", "opengl-slider", kOwnChildren},
        {"circular-bands-view", "circular-bands-view", 0},
        {"mseg-regen-multipoint-editor", "mseg-regen-multipoint-editor", 0},
        {"mseg-regen-loopable-editor", "mseg-regen-loopable-editor", 0},
        {"freepianoroll-range-display", "freepianoroll-range-display", 0},
        {"autoscroll-label", "autoscroll-label", 0},
        {"copy-block-component", "copy-block-component", 0},
        {"stackable-cableinput", "stackable-cableinput", 0},
        {"stackable-cableoutput", "stackable-cableoutput", 0},
        {"combobox-popup", "combobox-popup", 0},
        {"browsercombobox-message-popup", "combobox-popup", 0},
        {"progressbar-popup", "progressbar-popup", 0},
        {"opengl-smartcomponent", "opengl-smartcomponent", 0},
        {"toolbar_midi_config", "toolbar_midi_config", kPlaceholderInSecondary},
        {"localpresetcombobrowsercontrolled", "localpresetcombobrowsercontrolled", 0},
        {"liveplaylistcomponent", "liveplaylistcomponent", 0},
        {"MCBToolbarBrowser", "MCBToolbarBrowser", 0},
        {"MCBSeparator", "MCBSeparator", 0},
        {"MCBBrowserListContainer", "MCBBrowserListContainer", 0},
        {"tuto_zone_selection", "tuto_zone_selection", kOwnChildren, &KeepTutoZoneSelection},
        {"textbox-controlled", "textbox", 0},
    };
    return sRules;
}

const std::vector<ElementRule>& ActionRules()
{
    // The rows have neither flags nor hooks, so an ActionRegistration passes the flag comparison
    // only with 0. The one alias is "discrete_constant_converter", which shares the creator of
    // "discrete_signal_converter".
    static const std::vector<ElementRule> sRules{
        {"layout", "layout", 0},
        {"animated-layout", "animated-layout", 0},
        {"animation", "animation", 0},
        {"knob-mover", "knob-mover", 0},
        {"function-generator", "function-generator", 0},
        {"param_changed_notifier", "param_changed_notifier", 0},
        {"tuto_action", "tuto_action", 0},
        {"tabbed_group", "tabbed_group", 0},
        {"resizable_tabbed_group", "resizable_tabbed_group", 0},
        {"sliding_tabbed_group", "sliding_tabbed_group", 0},
        {"discrete_signal_converter", "discrete_signal_converter", 0},
        {"discrete_constant_converter", "discrete_signal_converter", 0},
        {"discrete_param_converter", "discrete_param_converter", 0},
        {"expression", "expression", 0},
        {"file-path-formatter", "file-path-formatter", 0},
        {"view_linked", "view_linked", 0},
        {"view_linked_controlled", "view_linked_controlled", 0},
        {"view_linked_group", "view_linked_group", 0},
        {"modulationmanager", "modulationmanager", 0},
        {"localpresetmanager", "localpresetmanager", 0},
        {"abcomparison", "abcomparison", 0},
        {"groupvoicemanager", "groupvoicemanager", 0},
        {"exclusive_combobox", "exclusive_combobox", 0},
        {"component-animator", "component-animator", 0},
        {"component-flasher", "component-flasher", 0},
        {"unisonpolyconstrainer", "unisonpolyconstrainer", 0},
        {"data_dispatcher", "data_dispatcher", 0},
        {"signal_dispatcher", "signal_dispatcher", 0},
        {"group_dispatcher", "group_dispatcher", 0},
        {"mouse_dispatcher", "mouse_dispatcher", 0},
        {"mouseboundsscroll", "mouseboundsscroll", 0},
        {"click_and_drag_selector", "click_and_drag_selector", 0},
        {"multicomponentlistener", "multicomponentlistener", 0},
        {"param_copier", "param_copier", 0},
        {"copyselector", "copyselector", 0},
        {"param_block_modifier", "param_block_modifier", 0},
        {"param_block_selector", "param_block_selector", 0},
        {"positionner", "positionner", 0},
        {"relative-positionner", "relative-positionner", 0},
        {"mini_preset_manager", "mini_preset_manager", 0},
        {"msegpanelmanager", "msegpanelmanager", 0},
        {"envelopepanelmanager", "envelopepanelmanager", 0},
        {"multienvautozoom", "multienvautozoom", 0},
        {"env_tabbed_group", "env_tabbed_group", 0},
        {"ms-component-animator", "ms-component-animator", 0},
        {"linkedcompparamdispatcher", "linkedcompparamdispatcher", 0},
    };
    return sRules;
}

const ElementRule* FindWidgetRule(std::string_view inElementName)
{
    // Built on the first call, and the rows it points to live in the static of WidgetRules, so the
    // returned pointer stays good until the module unloads. "textbox-controlled" gives its own
    // row, whose mRule is "textbox".
    static const HashedRules sRules(WidgetRules());
    return sRules.Find(inElementName);
}

const ElementRule* FindActionRule(std::string_view inElementName)
{
    static const HashedRules sRules(ActionRules());
    return sRules.Find(inElementName);
}

namespace
{
// A registration the table refuses is a widget no description can build; one that replaces
// another hides which of the two the builder uses. Either is worth a line.
template <typename Creator>
bool Register(const char* inKind, const ElementRule* inRule, std::string_view inElementName,
              CreatorTable<Creator>& ioTable, Creator inCreator)
{
    // inRule is what the name lookup gave, so null means that the table does not know the name.
    // Nothing is stored in that case.
    if (inRule == nullptr)
    {
        TLOG("gui", eLogError,
             inKind << " creator for \"" << inElementName << "\" refused: no such element");
        return false;
    }
    // Stored under the rule's name, whichever of its names was given. A creator registered for
    // "fader" is kept as "knob"; a later one for "knob" replaces it and logs the warning, which is
    // why the message names both the given element and the rule.
    if (ioTable.Set(inRule->mRule, inCreator))
        TLOG("gui", eLogWarning,
             inKind << " creator for \"" << inElementName << "\" registered again: it replaces "
                    << "the creator of \"" << inRule->mRule << "\"");
    // A replacement counts as success as well; the warning is the only sign of it.
    return true;
}
} // namespace

namespace
{
// Why a registration does not match the table's rule; empty when it does.
template <typename Creator>
std::string Mismatch(const Registration<Creator>& inRegistration, const ElementRule* inRule,
                     const std::vector<ElementRule>& inRules)
{
    // Must come first, as the later checks read through inRule. The checks stop at the first
    // difference, so a registration with several reports one at a time.
    if (inRule == nullptr)
        return "no such element";
    // The row was found by mName, so a difference here means that the registration uses an alias.
    // One named "fader" is told to register "knob". Past this point inRule is known to be the
    // rule's own row.
    if (inRule->mRule != inRegistration.mName)
        return "it is a name of \"" + std::string(inRule->mRule) + "\", register that";
    if (inRegistration.mCreator == nullptr)
        return "no creator";
    // The numbers in the message are the combined WidgetRuleFlags bits. "knob" registered without
    // kOwnChildren gives "flags 0 differ from the table's 1".
    if (inRule->mFlags != inRegistration.mFlags)
        return "flags " + std::to_string(inRegistration.mFlags) + " differ from the table's " +
               std::to_string(inRule->mFlags);
    std::vector<std::string_view> tableAliases;
    // Collects every other name of the rule. The whole table is searched because aliases may stand
    // far from the rule's own row.
    for (const ElementRule& rule : inRules)
        if (rule.mRule == inRule->mRule && rule.mName != inRule->mRule)
            tableAliases.push_back(rule.mName);
    // An initializer_list cannot be sorted in place, so its views are copied; the text they point
    // to is not.
    std::vector<std::string_view> aliases(inRegistration.mAliases);
    // Both lists are sorted so that the order in which a registration names its aliases does not
    // matter. Repeats do matter: "fader" given twice is not equal to the table's single "fader".
    std::sort(tableAliases.begin(), tableAliases.end());
    std::sort(aliases.begin(), aliases.end());
    if (aliases != tableAliases)
    {
        std::string listed;
        // Quotes each alias and puts a comma before all but the first. A "textbox" registration
        // without aliases is answered with ("textbox-controlled"), and one that lists an alias for
        // "xypad", which has none, with (none).
        for (const std::string_view alias : tableAliases)
            listed += (listed.empty() ? "\"" : ", \"") + std::string(alias) + "\"";
        return "its aliases are not the table's (" + (listed.empty() ? "none" : listed) + ")";
    }
    // The empty string is the sign of a match, so each refusal above has to return some text.
    return {};
}

template <typename Creator>
bool RegisterChecked(const char* inKind, const Registration<Creator>& inRegistration,
                     const ElementRule* inRule, const std::vector<ElementRule>& inRules,
                     CreatorTable<Creator>& ioTable)
{
    // Compares the registration with the table before the creator table is touched, so a refused
    // one leaves an earlier creator in force.
    const std::string mismatch = Mismatch(inRegistration, inRule, inRules);
    if (!mismatch.empty())
    {
        TLOG("gui", eLogError,
             inKind << " creator for \"" << inRegistration.mName << "\" refused: " << mismatch);
        return false;
    }
    // Mismatch has already ruled out a null rule and a null creator, so Register just stores the
    // creator here and warns if it replaces one.
    return Register(inKind, inRule, inRegistration.mName, ioTable, inRegistration.mCreator);
}
} // namespace

// The rule found by name and the full table are both passed on: the first gives the flags and the
// rule's name, the second is needed to collect the aliases.
bool RegisterWidget(const WidgetRegistration& inRegistration)
{
    return RegisterChecked("Widget", inRegistration, FindWidgetRule(inRegistration.mName),
                           WidgetRules(), WidgetCreators());
}

bool RegisterAction(const ActionRegistration& inRegistration)
{
    return RegisterChecked("Action", inRegistration, FindActionRule(inRegistration.mName),
                           ActionRules(), ActionCreators());
}

// Goes straight to Register, so neither the flags nor the aliases are compared and an alias is
// accepted as the name. A null creator is entered as well, and FindWidgetCreator then answers
// null, as it does for a rule without a creator.
bool RegisterWidgetCreator(std::string_view inElementName, WidgetCreator inCreator)
{
    return Register("Widget", FindWidgetRule(inElementName), inElementName, WidgetCreators(),
                    inCreator);
}

bool RegisterActionCreator(std::string_view inElementName, ActionCreator inCreator)
{
    return Register("Action", FindActionRule(inElementName), inElementName, ActionCreators(),
                    inCreator);
}

namespace
{
// The shared components and memories are read by name from their own section, not through the
// hashed tables: only the names that section reads are accepted.
template <typename Creator>
bool RegisterNamed(const char* inKind, std::initializer_list<std::string_view> inNames,
                   std::string_view inElementName, CreatorTable<Creator>& ioTable,
                   Creator inCreator)
{
    // The comparison is exact. There are two names per kind, so a linear search is enough.
    const bool known =
        std::find(inNames.begin(), inNames.end(), inElementName) != inNames.end();
    if (!known || inCreator == nullptr)
    {
        // One message for both refusals. An unknown name takes precedence: with a null creator as
        // well, the line still says "no such element".
        TLOG("gui", eLogError,
             inKind << " creator for \"" << inElementName << "\" refused: "
                    << (known ? "no creator" : "no such element"));
        return false;
    }
    // These elements have no rules or aliases, so the element name itself is the key, and the
    // lookups in CreateSharedComponent and CreateSampleMemory use that same name.
    if (ioTable.Set(inElementName, inCreator))
        TLOG("gui", eLogWarning,
             inKind << " creator for \"" << inElementName
                    << "\" registered again: it replaces the earlier one");
    return true;
}
} // namespace

bool RegisterSharedComponentCreator(std::string_view inElementName,
                                    SharedComponentCreator inCreator)
{
    // This list is the gate to the table: a name that is not in it cannot get a creator, and
    // CreateSharedComponent then returns null for it. A new shared component has to be added here
    // first.
    return RegisterNamed("Shared component", {"messagemanager", "color_selector"}, inElementName,
                         SharedCreators(), inCreator);
}

bool RegisterSampleMemoryCreator(std::string_view inElementName, SampleMemoryCreator inCreator)
{
    return RegisterNamed("Sample memory", {"multi_sample_memory", "swappable_sample_memory"},
                         inElementName, MemoryCreators(), inCreator);
}

WidgetCreator FindWidgetCreator(const ElementRule& inRule)
{
    // Searches by mRule and not by mName, so every alias row leads to the one creator of its rule:
    // the row of "fader" is looked up as "knob". Null when the rule has none.
    return WidgetCreators().Get(inRule.mRule);
}

ActionCreator FindActionCreator(const ElementRule& inRule)
{
    return ActionCreators().Get(inRule.mRule);
}

std::unique_ptr<juce::Component> CreateSharedComponent(UIBuilder& ioBuilder,
                                                       const rapidxml::xml_node<char>& inNode,
                                                       const std::string& inElementName,
                                                       const std::string& inTitle)
{
    // Null covers both a name that is not a shared component and one whose creator is not
    // registered. Nothing is logged here, so telling the two apart is up to the caller.
    const SharedComponentCreator creator = SharedCreators().Get(inElementName);
    if (creator == nullptr)
        return nullptr;
    // WidgetRequest needs a variable to refer to. It starts false here, unlike for a widget, and
    // whatever the creator writes into it is not read: this function builds no children.
    bool buildChildren = false;
    WidgetRequest request{ioBuilder, inNode, inElementName, inTitle, buildChildren};
    return creator(request);
}

std::unique_ptr<ISampleMemory> CreateSampleMemory(UIBuilder& ioBuilder,
                                                  const rapidxml::xml_node<char>& inNode,
                                                  const std::string& inElementName)
{
    const SampleMemoryCreator creator = MemoryCreators().Get(inElementName);
    if (creator == nullptr)
        return nullptr;
    bool buildChildren = false;
    // A sample memory gets no title from the caller, but the request holds a reference and needs a
    // string that lives through the call. A creator must copy whatever it wants to keep, since the
    // request and these locals end with this function.
    const std::string title;
    WidgetRequest request{ioBuilder, inNode, inElementName, title, buildChildren};
    return creator(request);
}

// Defined here so that the header needs only the forward declaration. unique_ptr must see the full
// type where it is deleted, so the constructor and destructor have to stay below this definition.
struct ScopedCreatorTables::Saved
{
    std::map<std::string, WidgetCreator, std::less<>> mWidgets;
    std::map<std::string, ActionCreator, std::less<>> mActions;
    std::map<std::string, SharedComponentCreator, std::less<>> mShared;
    std::map<std::string, SampleMemoryCreator, std::less<>> mMemories;
    // The slider factory is a single entry outside the creator tables, so it is saved by value
    // through its own getter.
    SliderFactoryEntry mSliderFactory;
};

ScopedCreatorTables::ScopedCreatorTables(Start inStart) : mSaved(std::make_unique<Saved>())
{
    const bool builtInOnly = inStart == kBuiltInOnly;
    // The argument is evaluated first, so Copy has released the table's mutex before Exchange
    // takes it. With kAsRegistered the table receives a copy of its own content, so lookups give
    // the same results and the former map is kept for the destructor.
    mSaved->mWidgets =
        WidgetCreators().Exchange(builtInOnly ? BuiltInWidgetCreators() : WidgetCreators().Copy());
    mSaved->mActions =
        ActionCreators().Exchange(builtInOnly ? BuiltInActionCreators() : ActionCreators().Copy());
    // Shared components and sample memories have no built-in creators, so kBuiltInOnly means an
    // empty map for both.
    mSaved->mShared = SharedCreators().Exchange(builtInOnly ? decltype(mSaved->mShared){}
                                                            : SharedCreators().Copy());
    mSaved->mMemories = MemoryCreators().Exchange(builtInOnly ? decltype(mSaved->mMemories){}
                                                              : MemoryCreators().Copy());
    // Has to be read before the reset below, or the destructor would put back the two nulls.
    mSaved->mSliderFactory = GetSliderFactory();
    // With kAsRegistered the slider factory simply stays in place; the saved entry undoes a
    // registration made later.
    if (builtInOnly)
        RegisterSliderFactory(nullptr, nullptr);
}

// Drops whatever was registered during the object's lifetime: the maps that Exchange returns here
// are discarded. Each object restores what it found, so nested ones must end in reverse order, as
// scopes do; ending the outer one first would let the inner one bring back the outer one's tables.
// Exchange does not go through Register, so no replacement warnings are logged.
ScopedCreatorTables::~ScopedCreatorTables()
{
    WidgetCreators().Exchange(std::move(mSaved->mWidgets));
    ActionCreators().Exchange(std::move(mSaved->mActions));
    SharedCreators().Exchange(std::move(mSaved->mShared));
    MemoryCreators().Exchange(std::move(mSaved->mMemories));
    // Runs for both start modes and also when the saved entry is empty, so a slider factory that
    // was first registered meanwhile is taken out again.
    RegisterSliderFactory(mSaved->mSliderFactory.mCreator, mSaved->mSliderFactory.mIsViewName);
}

// Covers each derived view without code of its own, including one that was never attached.
LoggerOutputAttachment::~LoggerOutputAttachment()
{
    DetachFromLogger();
}

void LoggerOutputAttachment::AttachToLogger()
{
    // For a view from the builder this is reached through the hook of the "logger_output" rule,
    // after the creator has returned the finished component.
    LogOutputChange::Attach(CLog::Get(), this);
}

void LoggerOutputAttachment::DetachFromLogger()
{
    // Passes this along so that the release applies to this view alone; when another output has
    // taken its place, that one stays attached.
    LogOutputChange::Release(CLog::Get(), this);
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
