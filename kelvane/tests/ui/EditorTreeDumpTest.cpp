// The bundle's editor tree, as the builder makes it from the bundle's own description, against a
// dump of it kept beside this file: every component in child order with its class, name, bounds,
// visibility and parameter bindings, then the builder's registered components and actions in
// registration order. A faster builder must make the same tree. KV_WRITE_EDITOR_TREE=1 rewrites
// the dump (only from a builder known to be right).
#include "kelvane/tests/ControllerTestRig.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "testsupport/BuildPaths.h"
#include "testsupport/src/CommandOutput.h"
#include "wrapperlib/src/GUI/SlotUIBuilders.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/Presets/PresetManager.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace Talvesk::Kelvane
{
namespace
{
namespace DUI = JuceTalveskLib::DeclarativeUI;

std::string ClassName(const std::type_info& inType)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(inType.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(inType.name());
}

void Bindings(std::ostream& ioOut, const DUI::IViewControlled& inBinding)
{
    ioOut << " params=[";
    const char* separator = "";
    for (const DUI::ParamSlot& slot : inBinding.GetParamSlots())
    {
        ioOut << separator << slot.mParamId << ":"
              << (slot.mController != nullptr ? slot.mController->GetName() : std::string("-"))
              << (slot.mNotify ? "*" : "");
        separator = ",";
    }
    ioOut << "] switched=" << inBinding.GetSwitchedIndex();
}

void DumpComponent(std::ostream& ioOut, juce::Component& inComponent, int inDepth)
{
    ioOut << std::string(static_cast<size_t>(inDepth) * 2, ' ') << ClassName(typeid(inComponent))
          << " \"" << inComponent.getName() << "\" " << inComponent.getX() << ","
          << inComponent.getY() << "," << inComponent.getWidth() << "x"
          << inComponent.getHeight() << (inComponent.isVisible() ? "" : " hidden")
          << (inComponent.isOpaque() ? " opaque" : "") << " alpha=" << inComponent.getAlpha();
    if (auto* smart = dynamic_cast<DUI::SmartComponent*>(&inComponent))
    {
        ioOut << " smartchildren=" << smart->GetChildCount();
        if (!smart->GetTooltipText().empty())
            ioOut << " tooltip=\"" << smart->GetTooltipText() << "\"";
    }
    if (const auto* binding = dynamic_cast<const DUI::IViewControlled*>(&inComponent))
        Bindings(ioOut, *binding);
    ioOut << "\n";
    // The toolkit's own parts (a text editor's viewport and caret) follow its timers and
    // focus, not the description.
    if (dynamic_cast<DUI::SmartComponent*>(&inComponent) == nullptr &&
        ClassName(typeid(inComponent)).starts_with("juce::"))
        return;
    for (juce::Component* child : inComponent.getChildren())
        DumpComponent(ioOut, *child, inDepth + 1);
}

std::string DumpEditor(KelvaneController& ioController)
{
    std::ostringstream out;
    DumpComponent(out, *ioController.GetRootViewComp(), 0);
    const DUI::UIBuilder& builder = *ioController.GetSlotUIBuilders()->mBuilders[0];
    const DUI::SShared& shared = builder.GetShared();
    out << "-- components\n";
    for (const std::string& name : shared.mComponentOrder)
    {
        const auto it = shared.mComponents.find(name);
        out << name << " "
            << (it == shared.mComponents.end() || it->second == nullptr
                    ? std::string("-")
                    : ClassName(typeid(*it->second)))
            << "\n";
    }
    out << "-- actions\n";
    for (const std::string& name : shared.mActionOrder)
    {
        const auto it = shared.mActions.find(name);
        const DUI::ISmartComponentListener* action =
            it == shared.mActions.end() ? nullptr : it->second;
        out << name << " " << (action == nullptr ? std::string("-") : ClassName(typeid(*action)));
        if (const auto* binding = dynamic_cast<const DUI::IViewControlled*>(action))
            Bindings(out, *binding);
        out << "\n";
    }
    return out.str();
}

TEST(EditorTreeDumpTest, TheBundlesEditorTreeIsTheKeptOne)
{
    const std::filesystem::path kept =
        std::filesystem::path(BuildPaths::kPresetSources) / ".." / "tests" / "ui" / "editor-tree.txt";
    std::string dump;
    {
        ControllerTestRig rig;
        Steinberg::IPtr<KelvaneController> controller = rig.MakeInitializedController();
        // The preset database fills on a worker from initialize on, its tags one by one, and an
        // editor built meanwhile lists the tags there so far (the browser rebuilds the list when
        // the filling is over, on a later tick of its timer). The tree kept is the one over a
        // filled database; the bound is far beyond any filling of the library.
        ASSERT_TRUE(controller->GetPresetManagerObject()->HasPresetBrowserController());
        auto& browser = dynamic_cast<JuceTalveskLib::PresetBrowserController&>(
            controller->GetPresetManagerObject()->GetPresetBrowserController());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (browser.IsPopulating() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(browser.IsPopulating()) << "the preset database was still filling after 120 s";
        Steinberg::IPlugView* view = controller->createView(Steinberg::Vst::ViewType::kEditor);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(controller->GetSlotUIBuilders()->mBuilders[0]->GetLastError(), "");
        dump = DumpEditor(*controller);
        view->release();
        controller->terminate();
    }
    if (const char* write = std::getenv("KV_WRITE_EDITOR_TREE"); write != nullptr && *write == '1')
    {
        std::ofstream(kept) << dump;
        GTEST_SKIP() << "rewrote " << kept;
    }
    std::ifstream file(kept);
    ASSERT_TRUE(file.good()) << kept;
    std::stringstream text;
    text << file.rdbuf();
    const std::vector<std::string> expected = ::Talvesk::Test::Lines(text.str());
    const std::vector<std::string> actual = ::Talvesk::Test::Lines(dump);
    // Thousands of components: a large tree must come out whole, not cut short.
    ASSERT_GT(expected.size(), 3000u);
    for (size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
        ASSERT_EQ(actual[i], expected[i]) << "first difference at line " << i + 1;
    EXPECT_EQ(actual.size(), expected.size());
}
} // namespace
} // namespace Talvesk::Kelvane
