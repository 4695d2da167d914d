// The bundle's editor as the controller builds it (strict parameter names): a walk of every
// built widget and action collects the parameters each one binds, and the bindings are held
// against the parameter classes. A setting the musician edits is bound by exactly one editing
// control, engine feedback only by views, the MIDI helpers and placeholders by nothing, and no
// name the description does not declare. The sections checked are the ones the root includes,
// so each is covered from the moment it lands.
#include "kelvane/tests/ControllerTestRig.h"
#include "kelvane/tests/ui/GuiWalk.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/DescriptionHostIds.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace DUI = JuceTalveskLib::DeclarativeUI;
using Test::IsEditingControl;
using Test::IsEditorWidget;

// Each section file of the editor and the engine parameters it holds, by name prefix (a prefix
// may be a whole name): the modules as the editor's layout assigns them, globals with the
// module they feed.
struct SectionGroups
{
    const char* mStem;
    std::vector<std::string> mPrefixes;
};
const std::vector<SectionGroups>& Sections()
{
    static const std::vector<SectionGroups> sSections = {
        {"presetbar", {"__Macro"}},
        {"oscillators", {"KelvaneVCO_", "Dispersion_", "EnvTimeDispAmt", "ModDispAmt"}},
        {"filter", {"KelvaneVCF_", "PolyMod"}},
        {"envelopes", {"VCF_", "VCA_"}},
        {"lfo", {"KelvaneLfo_"}},
        {"modulation",
         {"Modulations_", "LFO_", "LFORateType", "LFOIsPoly", "LFOMode", "LFOWaveform",
          "MultiPointEnvelope_", "FunctionRateType", "FunctionMode", "FunctionIsPoly",
          "VelocityCurve_", "ModWheelCurve_", "KbdCurve_", "AfterTouchCurve_"}},
        {"voice",
         {"Glider_", "PlayMode", "VoiceAllocMode", "Unison", "Detune", "LegatoSwitch",
          "PitchBendRange", "MasterTuneFactor", "MPE_", "MTS_", "Synth_Master_Volume"}},
        {"arp", {"Arp_", "ArpRateType", "ChordGenerator_"}},
        {"effects", {"FX_", "FX1_", "FX2_", "FX3_"}},
        {"browser", {}}, // the preset browser sets no host parameter
        {"tutorials", {}}, // nor do the tutorial views
    };
    return sSections;
}

// What a binding's owner is: a control the musician sets the parameter with, an editor widget
// that shows it and edits it by dragging, a view that only shows it, or a non-visual action of
// the description.
enum class Role
{
    kEditing,
    kEditor,
    kView,
    kAction,
};

const char* RoleName(Role inRole)
{
    switch (inRole)
    {
    case Role::kEditing:
        return "editing control";
    case Role::kEditor:
        return "editor widget";
    case Role::kView:
        return "view";
    case Role::kAction:
        break;
    }
    return "action";
}

struct Binding
{
    std::string mOwner;
    Role mRole = Role::kView;
};
// Parameter name -> every binding of it.
using BindingMap = std::map<std::string, std::vector<Binding>>;

void Collect(DUI::IViewControlled& inBinding, const std::string& inOwner, Role inRole,
             BindingMap& ioMap)
{
    for (const DUI::ParamSlot& slot : inBinding.GetParamSlots())
        if (slot.mController != nullptr)
            ioMap[slot.mController->GetName()].push_back({inOwner, inRole});
}

// Every binding of the built editor: the component tree under the root, the named components
// the builder keeps (pop-ups not yet shown among them) and the actions.
BindingMap WalkBindings(juce::Component& inRoot, const DUI::SShared& inShared)
{
    BindingMap map;
    Test::ForEachBinding(inRoot, inShared,
                         [&](DUI::IViewControlled& inBinding, const std::string& inOwner,
                             bool inComponent)
                         {
                             const Role role = !inComponent                  ? Role::kAction
                                               : IsEditingControl(inBinding) ? Role::kEditing
                                               : IsEditorWidget(inBinding)   ? Role::kEditor
                                                                             : Role::kView;
                             Collect(inBinding, inOwner, role, map);
                         });
    return map;
}

// The description's parameters: every name it declares, and the host parameters in order.
struct DescriptionParams
{
    std::set<std::string> mAll;
    std::vector<std::string> mHost;
};
DescriptionParams ReadDescriptionParams(const std::string& inResources)
{
    DescriptionParams params;
    std::ifstream file(inResources + "kelvane_vst3.xml");
    const std::regex name("<param name=\"([^\"]+)\"");
    std::string line;
    while (std::getline(file, line))
    {
        std::smatch match;
        if (std::regex_search(line, match, name))
            params.mAll.insert(match[1]);
    }
    for (const auto& host : Test::HostParamsOfDescription(BuildPaths::kKelvaneBundle))
        params.mHost.push_back(host.mName);
    return params;
}

// The generator's class of each host parameter ("control", "display", "midi", "placeholder");
// a parameter the file does not list, or every one while the file does not exist, is "control".
std::map<std::string, std::string> ReadClasses(const std::filesystem::path& inFile)
{
    std::map<std::string, std::string> classes;
    std::ifstream file(inFile);
    std::string line;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            classes[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return classes;
}
const std::filesystem::path kClassesFile =
    std::filesystem::path(BuildPaths::kInstallScript).parent_path() / "gen" /
    "kelvane_param_classes.tsv";

// The section stems the root includes as components ("gui_xml/gui-<stem>-generated.xml"); a
// section's pop-ups file ("<stem>-popups") counts as its section.
std::set<std::string> PresentSections(const std::string& inRootText)
{
    std::set<std::string> stems;
    const std::regex include(
        "<xmlfile_component[^>]*filename=\"gui_xml/gui-([a-z0-9_-]+)-generated\\.xml\"");
    for (auto it = std::sregex_iterator(inRootText.begin(), inRootText.end(), include);
         it != std::sregex_iterator(); ++it)
    {
        std::string stem = (*it)[1];
        const std::string popups = "-popups";
        if (stem.size() > popups.size() && stem.ends_with(popups))
            stem.resize(stem.size() - popups.size());
        stems.insert(stem);
    }
    return stems;
}

std::string GuiBindingWalkReadText(const std::filesystem::path& inPath)
{
    std::ifstream file(inPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool InSection(const std::string& inName, const SectionGroups& inSection)
{
    for (const std::string& prefix : inSection.mPrefixes)
        if (inName.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// The bindings by owner name: the walk's order depends on the builder's tables.
std::string Describe(const std::vector<Binding>& inBindings)
{
    std::set<std::string> owners;
    for (const Binding& b : inBindings)
        owners.insert(b.mOwner + " (" + RoleName(b.mRole) + ")");
    std::string text;
    for (const std::string& owner : owners)
        text += (text.empty() ? "" : ", ") + owner;
    return text.empty() ? "nothing" : text;
}

// The faults of a walk: one line each. inScope: the host parameters whose binding is required.
std::vector<std::string> CheckBindings(const BindingMap& inBindings, const DescriptionParams& inParams,
                                       const std::map<std::string, std::string>& inClasses,
                                       const std::set<std::string>& inScope)
{
    std::vector<std::string> faults;
    auto classOf = [&](const std::string& inName)
    {
        const auto it = inClasses.find(inName);
        return it == inClasses.end() ? std::string("control") : it->second;
    };
    static const std::vector<Binding> kNone;
    auto bindingsOf = [&](const std::string& inName) -> const std::vector<Binding>&
    {
        const auto it = inBindings.find(inName);
        return it == inBindings.end() ? kNone : it->second;
    };
    // Internal parameters the framework gives every instrument; no description declares them.
    static const std::set<std::string> kFrameworkParams = {"MIDI Assign",
                                                           "ParamIdMidiAssignmentChanged"};
    for (const auto& [name, bindings] : inBindings)
        if (inParams.mAll.count(name) == 0 && kFrameworkParams.count(name) == 0)
            faults.push_back("unknown parameter " + name + " bound by " + Describe(bindings));
    for (const std::string& name : inParams.mHost)
    {
        const std::vector<Binding>& bindings = bindingsOf(name);
        int editing = 0;
        int editors = 0;
        for (const Binding& b : bindings)
        {
            editing += b.mRole == Role::kEditing ? 1 : 0;
            editors += b.mRole == Role::kEditor ? 1 : 0;
        }
        const std::string klass = classOf(name);
        if (klass == "control")
        {
            // Anywhere in the editor two controls of one setting are a fault; a setting without
            // one is edited on an editor widget, and without either it is missing (reported
            // once its section is there).
            if (editing > 1 || (editing == 0 && editors == 0 && inScope.count(name) != 0))
                faults.push_back("control " + name + " bound by " + Describe(bindings));
        }
        else if (klass == "display")
        {
            if (editing != 0)
                faults.push_back("display " + name + " bound by " + Describe(bindings));
        }
        else if (!bindings.empty())
            faults.push_back(klass + " " + name + " bound by " + Describe(bindings));
    }
    return faults;
}

std::string Join(const std::vector<std::string>& inLines)
{
    std::string text;
    for (const std::string& line : inLines)
        text += line + "\n";
    return text;
}

struct BuiltEditor
{
    explicit BuiltEditor(const std::string& inGui = {})
    {
        if (!inGui.empty())
            mRig.WriteResource("kelvane_vst3_gui.xml", inGui);
        mController = mRig.MakeInitializedController();
        // Built ahead so that a broken description's message box is caught here, not opened
        // on a display this program has none of; the view reuses the tree.
        mBuilt = mController->BuildGUI(false);
        mController->GetRootViewComp()->SetErrorBoxOpener(
            [this](const std::string& inTitle, const std::string&, std::function<void()>)
            { mErrorBoxes.push_back(inTitle); });
        mView = mController->createView(Steinberg::Vst::ViewType::kEditor);
    }
    ~BuiltEditor()
    {
        if (mView != nullptr)
            mView->release();
        mController->terminate();
    }
    BuiltEditor(const BuiltEditor&) = delete;
    BuiltEditor& operator=(const BuiltEditor&) = delete;

    WrapperLib::ZudadUIBuilder* Builder() const
    {
        return mController->GetSlotUIBuilders()->mBuilders[0].get();
    }
    BindingMap Walk() const
    {
        return WalkBindings(*mController->GetRootViewComp(), Builder()->GetShared());
    }
    // Error lines of the "gui" log (errors, exceptions, failed assertions).
    std::vector<std::string> GuiErrors()
    {
        std::vector<std::string> errors;
        const auto categories = mRig.Log().Categories();
        const auto levels = mRig.Log().Levels();
        const auto messages = mRig.Log().Messages();
        for (size_t i = 0; i < categories.size() && i < levels.size() && i < messages.size(); ++i)
            if (categories[i] == "gui" &&
                (levels[i] == "error" || levels[i] == "except" || levels[i] == "assert"))
                errors.push_back(messages[i]);
        return errors;
    }

    ControllerTestRig mRig;
    Steinberg::IPtr<KelvaneController> mController;
    Steinberg::IPlugView* mView = nullptr;
    bool mBuilt = false;
    std::vector<std::string> mErrorBoxes;
};

TEST(GuiBindingWalkTest, TheBundlesEditorBuildsStrictlyAndBindsEachSettingOnce)
{
    BuiltEditor editor;
    ASSERT_NE(editor.mView, nullptr);
    WrapperLib::ZudadUIBuilder* builder = editor.Builder();
    ASSERT_NE(builder, nullptr);
    EXPECT_NE(builder->GetFlags() & DUI::UIBuilder::kFlagStrictParams, 0u);
    EXPECT_TRUE(editor.mBuilt);
    EXPECT_EQ(builder->GetLastError(), "");
    EXPECT_EQ(editor.GuiErrors(), std::vector<std::string>{});
    EXPECT_EQ(editor.mErrorBoxes, std::vector<std::string>{});

    const std::string resources = editor.mRig.ResourcesFolder();
    const DescriptionParams params = ReadDescriptionParams(resources);
    ASSERT_GT(params.mHost.size(), 1000u);
    const auto classes = ReadClasses(kClassesFile);
    if (std::filesystem::exists(kClassesFile))
    {
        for (const std::string& name : params.mHost)
            EXPECT_EQ(classes.count(name), 1u) << name << " has no class in " << kClassesFile;
    }

    const std::set<std::string> present = PresentSections(GuiBindingWalkReadText(resources + "kelvane_vst3_gui.xml"));
    std::set<std::string> scope;
    size_t known = 0;
    for (const SectionGroups& section : Sections())
    {
        if (present.count(section.mStem) == 0)
            continue;
        ++known;
        size_t members = 0;
        for (const std::string& name : params.mHost)
            if (InSection(name, section))
            {
                scope.insert(name);
                ++members;
            }
        if (!section.mPrefixes.empty())
        {
            EXPECT_GT(members, 0u) << "section " << section.mStem << " holds no parameter";
        }
    }
    EXPECT_EQ(known, present.size()) << "a section file of the root has no entry in the table";
    // With every section there, every host parameter is some section's: globals included.
    if (known == Sections().size())
        scope.insert(params.mHost.begin(), params.mHost.end());

    const BindingMap bindings = editor.Walk();
    const std::vector<std::string> faults = CheckBindings(bindings, params, classes, scope);
    EXPECT_TRUE(faults.empty()) << faults.size() << " binding faults (" << present.size()
                                << " sections present):\n"
                                << Join(faults);
}

// The walk and its rules on a small editor: what the bundle's check would report.
TEST(GuiBindingWalkTest, TheWalkSeesEditingControlsViewsAndActionsAndReportsEachFault)
{
    BuiltEditor editor(R"(<rootnode syntax_version="2">
  <resolutions><resolution name="100%" w="400" h="200"/></resolutions>
  <components x="0" y="0" w="400" h="200">
    <smartcomponent title="Box" x="0" y="0" w="400" h="200">
      <softknob title="Cutoff A" x="0" y="0" w="40" h="40" param="KelvaneVCF_Freq"/>
      <softknob title="Cutoff B" x="50" y="0" w="40" h="40" param="KelvaneVCF_Freq"/>
      <led title="Reso Led" x="100" y="0" w="10" h="10" param="KelvaneVCF_Res"/>
      <combobox title="Mode" x="120" y="0" w="60" h="20" param="PlayMode"/>
    </smartcomponent>
  </components>
</rootnode>)");
    ASSERT_NE(editor.mView, nullptr);
    ASSERT_EQ(editor.Builder()->GetLastError(), "");
    const BindingMap bindings = editor.Walk();
    auto roles = [&](const std::string& inName)
    {
        std::multiset<std::string> found;
        if (bindings.count(inName) != 0)
            for (const Binding& b : bindings.at(inName))
                found.insert(b.mOwner + ":" + RoleName(b.mRole));
        return found;
    };
    EXPECT_EQ(roles("KelvaneVCF_Freq"), (std::multiset<std::string>{"Cutoff A:editing control",
                                                                    "Cutoff B:editing control"}));
    EXPECT_EQ(roles("KelvaneVCF_Res"), std::multiset<std::string>{"Reso Led:view"});
    EXPECT_EQ(roles("PlayMode"), std::multiset<std::string>{"Mode:editing control"});

    const DescriptionParams params = ReadDescriptionParams(editor.mRig.ResourcesFolder());
    const std::map<std::string, std::string> classes = {{"KelvaneVCF_Res", "display"},
                                                        {"KelvaneVCF_EnvAmt", "display"},
                                                        {"PlayMode", "midi"},
                                                        {"KelvaneVCF_Drive", "placeholder"}};
    BindingMap withUnknown = bindings;
    withUnknown["NoSuchParameter"].push_back({"Ghost", Role::kView});
    withUnknown["KelvaneVCF_EnvAmt"].push_back({"Env Text", Role::kView});
    const std::set<std::string> scope = {"KelvaneVCF_Freq", "KelvaneVCF_Res", "KelvaneVCF_EnvAmt",
                                         "KelvaneVCO_BaseFreq"};
    std::vector<std::string> faults = CheckBindings(withUnknown, params, classes, scope);
    std::sort(faults.begin(), faults.end());
    const std::vector<std::string> expected = {
        "control KelvaneVCF_Freq bound by Cutoff A (editing control), Cutoff B (editing control)",
        "control KelvaneVCO_BaseFreq bound by nothing",
        "midi PlayMode bound by Mode (editing control)",
        "unknown parameter NoSuchParameter bound by Ghost (view)",
    };
    EXPECT_EQ(faults, expected) << Join(faults);

    // A display parameter edited by a control is a fault; shown by a view it is not.
    BindingMap displayEdited;
    displayEdited["KelvaneVCF_Res"].push_back({"Reso Knob", Role::kEditing});
    displayEdited["KelvaneVCF_Res"].push_back({"Reso Led", Role::kView});
    EXPECT_EQ(CheckBindings(displayEdited, params, classes, {}),
              std::vector<std::string>{
                  "display KelvaneVCF_Res bound by Reso Knob (editing control), Reso Led (view)"});
    // An action binding a setting is neither its control nor a second one.
    BindingMap withAction;
    withAction["KelvaneVCF_Freq"] = {{"Knob", Role::kEditing}, {"Notifier", Role::kAction}};
    EXPECT_EQ(CheckBindings(withAction, params, classes, {"KelvaneVCF_Freq"}),
              std::vector<std::string>{});
    withAction["KelvaneVCF_Freq"] = {{"Notifier", Role::kAction}};
    EXPECT_EQ(CheckBindings(withAction, params, classes, {"KelvaneVCF_Freq"}).size(), 1u);
    // An editor widget (a screen dragged on) edits a setting alone or beside its control.
    BindingMap onScreen;
    onScreen["KelvaneVCF_Freq"] = {{"Screen", Role::kEditor}};
    EXPECT_EQ(CheckBindings(onScreen, params, classes, {"KelvaneVCF_Freq"}), std::vector<std::string>{});
    onScreen["KelvaneVCF_Freq"].push_back({"Knob", Role::kEditing});
    EXPECT_EQ(CheckBindings(onScreen, params, classes, {"KelvaneVCF_Freq"}), std::vector<std::string>{});
    onScreen["KelvaneVCF_Freq"].push_back({"Second Knob", Role::kEditing});
    EXPECT_EQ(CheckBindings(onScreen, params, classes, {"KelvaneVCF_Freq"}).size(), 1u);
    // Out of scope, a missing control is not yet reported.
    EXPECT_EQ(CheckBindings(withAction, params, classes, {}), std::vector<std::string>{});
}

// The strict build refuses a name the description does not declare, and the check sees it in
// the "gui" log.
TEST(GuiBindingWalkTest, AnUnknownNameFailsTheStrictBuildOnTheGuiLog)
{
    BuiltEditor editor(R"(<rootnode syntax_version="2">
  <resolutions><resolution name="100%" w="400" h="200"/></resolutions>
  <components x="0" y="0" w="400" h="200">
    <softknob title="Stray" x="0" y="0" w="40" h="40" param="NoSuchParameter"/>
  </components>
</rootnode>)");
    ASSERT_NE(editor.mView, nullptr);
    EXPECT_FALSE(editor.mBuilt);
    EXPECT_EQ(editor.mErrorBoxes.size(), 1u);
    const std::vector<std::string> errors = editor.GuiErrors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("NoSuchParameter"), std::string::npos) << errors.front();
}

TEST(GuiBindingWalkTest, TheRootsSectionFilesAreFoundByTheirGeneratedNames)
{
    EXPECT_EQ(PresentSections(R"(<xmlfile_component title="Filter" filename="gui_xml/gui-filter-generated.xml"/>
<xmlfile_component title="Voice" filename="gui_xml/gui-voice-generated.xml"/>
<xmlfile_component title="Voice Popups" filename="gui_xml/gui-voice-popups-generated.xml"/>
<xmlfile_component title="Arp Popups" filename="gui_xml/gui-arp-popups-generated.xml"/>
<xmlfile filename="gui_xml/gui-resolutions-generated.xml"/>)"),
              (std::set<std::string>{"filter", "voice", "arp"}));
    std::set<std::string> stems;
    for (const SectionGroups& section : Sections())
        stems.insert(section.mStem);
    EXPECT_EQ(stems, (std::set<std::string>{"presetbar", "oscillators", "filter", "envelopes", "lfo",
                                            "modulation", "voice", "arp", "effects", "browser",
                                            "tutorials"}));
}
} // namespace
} // namespace Talvesk::Kelvane
