/*
 * Turns an XML snippet into a live component tree for a test, in stages: creation, attributes,
 * children, then a last initialisation pass. A test that needs the store calls OpenHeld first,
 * which moves the controller from the base fixture to the preset manager, and then Build, whose
 * builder was constructed over that same manager. The tree hangs below mRoot and is dropped before
 * the controller at teardown. Create stops after the factory call, for tests of what the factory
 * throws.
 */
#pragma once
// The store's views built by the UI builder's factory from their elements, over a store
// controller that the preset manager holds, with the store's style constants.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

#include "jucetalvesklib/src/Registration/LibraryCreators.h"
#include "jucetalvesklib/tests/SoundStore/StoreFixture.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::StoreTest
{
namespace UI = DeclarativeUI;

// The harness's builder with a preset manager: the store's creators find their controller.
class StoreBuilder : public UI::UIBuilder
{
public:
    // Midi() is static, so it can be called here before the base class is constructed.
    explicit StoreBuilder(IPresetManager* inManager) : UIBuilder(inManager, Midi(), nullptr, 0) {}
    UI::IParameterController* CreateController(int32_t, UI::SmartComponent*,
                                               UI::IViewControlled*) override
    {
        // Elements built in these tests get no parameter controller, and RebindController has
        // nothing to do.
        return nullptr;
    }
    void RebindController(UI::IParameterController*, int32_t) override {}
    UI::SmartComponent* CreateUnknownComponent(const Node&, const std::string& inTitle,
                                               bool&) override
    {
        // A plain component carries the title, so an element without a creator still takes its
        // place in the tree. Make holds the returned pointer in a unique_ptr.
        return new UI::SmartComponent(inTitle);
    }
    UI::SmartComponent* CreateProductComponent(const Node&, const std::string& inTitle) override
    {
        return new UI::SmartComponent(inTitle);
    }

private:
    static ::Talvesk::Test::FakeMidiAssignmentManager& Midi()
    {
        static ::Talvesk::Test::FakeMidiAssignmentManager sMidi;
        return sMidi;
    }
};

class StoreViewFixture : public StoreFixture
{
protected:
    static constexpr juce::uint32 kText = 0xFFE0E0E0u;
    static constexpr juce::uint32 kBright = 0xFFFFFFFFu;

    StoreViewFixture()
    {
        UI::RegisterLibraryCreators();
        // The builder keeps its own shared state, so the constants below must be added to this
        // instance before Build reads any attributes.
        mBuilder = std::make_unique<StoreBuilder>(&mManager);
        UI::SShared& shared = mBuilder->GetShared();
        shared.AddStringConstant("STORE_FONT", "Regular", true);
        shared.AddStringConstant("STORE_BOLD_FONT", "Bold", true);
        shared.AddColourConstant("STORE_TEXT_COLOR", juce::Colour(kText), true);
        shared.AddColourConstant("STORE_BRIGHT_TEXT_COLOR", juce::Colour(kBright), true);
    }
    ~StoreViewFixture() override
    {
        // The views go first, while the controller they may refer to still exists; only then does
        // the manager let go of it.
        mRoot.reset();
        mManager.SetPresetBrowserController(nullptr);
    }

    // The store controller, held by the preset manager as the product's is.
    TestStore& OpenHeld()
    {
        TestStore& store = Open();
        // release() gives up ownership without destroying the object, so the reference taken above
        // stays valid once the manager owns it.
        mHeld = mStore.release();
        mHeldStore = mHeld;
        mManager.SetPresetBrowserController(std::unique_ptr<IPresetBrowserController>(mHeld));
        return store;
    }
    // Valid only after OpenHeld; before that mHeld is null.
    TestStore& Store() { return *mHeld; }

    // One element made by the builder's factory with its attributes, and its child elements
    // below it the same way, inside a root of the given size.
    template <class T> T& Build(const std::string& inXml, int inWidth, int inHeight)
    {
        // Kept in a member so the parsed nodes outlive this call. Another Build replaces both the
        // document and the root, so references from an earlier Build must not be used afterwards.
        mXml = std::make_unique<::Talvesk::Test::XmlSnippet>(inXml);
        mRoot = std::make_unique<UI::SmartComponent>("root");
        mRoot->setSize(inWidth, inHeight);
        UI::SmartComponent& made = MakeTree(*mRoot, *mXml->Root());
        InitTree(made);
        T* typed = dynamic_cast<T*>(&made);
        if (typed == nullptr)
            throw std::runtime_error("built element has another class");
        return *typed;
    }
    // Every component of the tree once it is all built, as the builder does; children first.
    void InitTree(UI::SmartComponent& ioComponent)
    {
        // The count is read again on each pass, and empty child places are skipped.
        for (size_t i = 0; i < ioComponent.GetChildCount(); ++i)
            if (UI::SmartComponent* child = ioComponent.GetChildAt(i))
                InitTree(*child);
        ioComponent.InitAfterAllGUILoaded(mBuilder->GetShared());
    }
    UI::SmartComponent& MakeTree(UI::SmartComponent& ioParent,
                                 const rapidxml::xml_node<char>& inNode)
    {
        // The component is attached to its parent, with its attributes read, before its own
        // children are made.
        UI::SmartComponent& made = Make(ioParent, inNode);
        for (const auto* child = inNode.first_node(); child != nullptr;
             child = child->next_sibling())
            MakeTree(made, *child);
        // Runs once all descendants of this element exist, but before InitTree has visited any of
        // them.
        made.UpdateAfterChildrenLoading();
        return made;
    }
    UI::SmartComponent& Make(UI::SmartComponent& ioParent, const rapidxml::xml_node<char>& inNode)
    {
        const auto* title = inNode.first_attribute("title");
        const std::string name = title ? title->value() : inNode.name();
        bool children = true;
        std::unique_ptr<UI::SmartComponent> made(
            mBuilder->CreateComponent(inNode, inNode.name(), name, children));
        // A null result becomes an exception naming the element, so a test fails here and not on a
        // later dereference.
        if (!made)
            throw std::runtime_error(std::string("no component for ") + inNode.name());
        ioParent.addAndMakeVisible(made.get());
        UI::SmartComponent::GetSmartComponentAttribute(&inNode, *made, mBuilder->GetShared());
        // Until this point an exception from the attribute reading still deletes the component;
        // from here the raw pointer is handed to the parent.
        UI::SmartComponent* raw = made.release();
        ioParent.AddChild(raw);
        return *raw;
    }
    // Throws what the factory throws for inXml.
    void Create(const std::string& inXml)
    {
        ::Talvesk::Test::XmlSnippet xml(inXml);
        bool children = true;
        std::unique_ptr<UI::SmartComponent> made(
            mBuilder->CreateComponent(*xml.Root(), xml.Root()->name(), "made", children));
    }
    template <typename Sig, typename... A>
    static void CallSlot(UI::Slots& ioOwner, const std::string& inName, A&&... inArgs)
    {
        UI::SignalSlotEntry entry;
        // A missing slot returns from this helper only; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(ioOwner.GetSlot(inName, entry)) << inName;
        // Sig must match the stored function type exactly, otherwise any_cast throws.
        boost::any_cast<UI::SlotFunction<Sig>>(entry.mValue)(std::forward<A>(inArgs)...);
    }
    static void WriteImage(const fs::path& inPath, juce::Colour inColour)
    {
        fs::create_directories(inPath.parent_path());
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        image.clear(image.getBounds(), inColour);
        ASSERT_TRUE(::Talvesk::Test::WritePng(image, inPath));
    }

    std::unique_ptr<StoreBuilder> mBuilder;
    std::unique_ptr<::Talvesk::Test::XmlSnippet> mXml;
    std::unique_ptr<UI::SmartComponent> mRoot;
    TestStore* mHeld = nullptr;
};
} // namespace Talvesk::JuceTalveskLib::StoreTest
