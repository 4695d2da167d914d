// Component nodes: the "components" lists and their elements, included component files and
// the "sharedcomponents" section. Layout constants of the parent (PW, PH) and of the previous
// sibling (PXB ... PYC) are kept current for the attribute expressions of the next element.
#include <algorithm>
#include <chrono>
#include <set>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"
#include "basictools/xml/XMLDocument.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/ComponentTemplates.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/Tooltips/TooltipMakers.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderNames.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderText.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{

// The text tooltip manager showing in inOwner, which also sets its entry of ioShared; none,
// with a warning, before the widget layer registered its makers.
std::unique_ptr<ITextTooltips> MakeTextTooltips(juce::Component* inOwner, SShared& ioShared)
{
    // The makers are looked up on each call, so a widget layer that registers them later is picked
    // up by the next build.
    const TooltipMakers& makers = GetTooltipMakers();
    if (makers.mText == nullptr)
    {
        TLOG("gui", eLogWarning, "No tooltip managers registered: tooltips are not shown");
        return nullptr;
    }
    return makers.mText(inOwner, ioShared);
}

// Only element nodes count: text or an XML comment inside the node still leaves it childless, and
// so does a node with nothing in it.
bool HasChildElement(const rapidxml::xml_node<char>& inNode)
{
    for (const auto* child = inNode.first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            return true;
    return false;
}

// Read by their parent component, not built by the builder.
const std::set<std::string>& ParentOwnedElements()
{
    // Built on the first call and then handed out by reference, so the lookup done for each
    // element allocates nothing for the set. An element listed here is skipped by
    // BuildComponentNode before its title is asked for, so it may go without one.
    static const std::set<std::string> sNames{
        "graphics", "multiple_params", "signals", "submenu", "output-submenu",
        "input-submenu", "point", "content", "lookandfeel", "project-save-popup"};
    return sNames;
}

// A secondary builder puts an empty component in place of these files.
bool IsSkippedGeneratedFile(const std::string& inFile)
{
    // The name is compared exactly as the filename attribute gives it, before any folder is put in
    // front. A different spelling of the same path does not match and the file is then read as
    // usual.
    return inFile == "gui_xml/gui-tuto-instrument-view-generated.xml" ||
           inFile == "gui_xml/gui-macro-generated.xml";
}

// A secondary builder reads these files but not their actions.
bool IsGeneratedBrowserFile(const std::string& inFile)
{
    static const std::set<std::string> sFiles{
        "gui_xml/gui-preset-info-generated.xml",
        "gui_xml/gui-side-panel-generated.xml",
        "gui_xml/gui-about-generated.xml",
        "gui_xml/ORV7-tutorial-generated.xml",
        "gui_xml/gui-tuto-generated.xml",
        "gui_xml/gui-preset-browser-generated.xml",
        "gui_xml/gui-preset-browser-common-generated.xml",
        "gui_xml/gui-preset-browser-with-info-generated.xml",
        "gui_xml/gui-toolbar-generated.xml",
        "gui_xml/gui-bottom-toolbar-generated.xml",
        "gui_xml/gui-preset-browser-common-overriden.xml",
        "gui_xml/gui-preset-browser-with-info-overriden.xml",
        "gui_xml/gui-preset-info-overriden.xml"};
    return sFiles.count(inFile) != 0;
}

// The steady clock keeps the result free of changes to the system time. Fractions are cut off, so
// 1999 ns count as 1.
int64_t MicrosSince(std::chrono::steady_clock::time_point inStart)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 inStart)
        .count();
}
} // namespace

// Walks one list of elements and recurses through BuildComponentNode, which calls back here for
// the children of what it built. The parent must already have its size, as its width and height
// become PW and PH. Errors leave as exceptions; the return value is true whenever the walk ends.
bool UIBuilder::BuildComponentsNode(const Node& inNode, SmartComponent& ioParent, int32_t inDepth)
{
    auto& numbers = mShared.mDoubleConstants;
    LayoutVariables& layout = mShared.mLayout;
    const auto parentSize = [&]
    {
        layout.mPW.Set(numbers, ioParent.getWidth());
        layout.mPH.Set(numbers, ioParent.getHeight());
    };
    // Set before the walk so that the first child already sees this parent's size.
    parentSize();
    IterateChildNodes(
        &inNode, mShared,
        [&](Node& inChild)
        {
            const std::string_view element(inChild.name(), inChild.name_size());
            // A nested "components" list is only a grouping: its elements go to the same parent at
            // the same depth. A "params" element builds nothing here.
            if (element == "components")
                BuildComponentsNode(inChild, ioParent, inDepth);
            else if (element != "params")
                BuildComponentNode(inChild, ioParent, inDepth);
            // Building a child may have walked its own children, which wrote the child's size into
            // the same shared constants. The parent's size has to be put back before the next
            // sibling is read, and is measured anew in case it changed.
            parentSize();
            // With no named child yet, for example after a leading "params" element, the sibling
            // constants are left as they are.
            const std::string& last = ioParent.GetLastChildName();
            if (last.empty())
                return;
            // The names compared as the UTF-8 bytes they were made from, without a copy.
            const juce::StringRef lastName(last.c_str());
            // Searched from the end, since the child just added is normally the last one and the
            // newest wins if a name occurs twice. The decrement inside the condition lets the
            // unsigned index stop at zero and copes with a parent without children.
            for (size_t i = ioParent.GetChildCount(); i-- > 0;)
            {
                const SmartComponent* child = ioParent.GetChildAt(i);
                if (child == nullptr || child->getName() != lastName)
                    continue;
                // The position is relative to the parent, the same frame the next sibling is
                // placed in. A child at x 10 with width 25 gives PXB 10, PXE 35 and PXC 22, as the
                // halves are integer divisions.
                const int32_t x = child->getX();
                const int32_t y = child->getY();
                const int32_t w = child->getWidth();
                const int32_t h = child->getHeight();
                layout.mPXB.Set(numbers, x);
                layout.mPXE.Set(numbers, x + w);
                layout.mPYB.Set(numbers, y);
                layout.mPYE.Set(numbers, y + h);
                layout.mPXC.Set(numbers, x + w / 2);
                layout.mPYC.Set(numbers, y + h / 2);
                break;
            }
        },
        kIterateRegisterNumeric | kIterateTimed);
    return true;
}

// Turns one element into a component in a fixed order: find the type, create it, attach it with
// its attributes, build its children, then let it finish. inDepth does not affect the result; it
// only indents the error text, so depth 2 gives eight spaces.
void UIBuilder::BuildComponentNode(const Node& inNode, SmartComponent& ioParent, int32_t inDepth)
{
    std::string element = XmlElementName(inNode);
    if (element == "component")
    {
        // The generic tag takes its type from the "component" attribute, which may also come from
        // the node's style. Without the attribute it becomes a "smartcomponent"; an attribute that
        // resolves to an empty text is an error instead.
        const auto* kind = XMLUtils::FindAttribute("component", &inNode, mShared.GetStyleNode(&inNode));
        element = kind == nullptr ? std::string("smartcomponent")
                                  : Resolve(std::string(kind->value(), kind->value_size()));
        if (element.empty())
            throw CException("Use of generic component tag <component/> but \" component\" "
                             "attribute is left empty.",
                             kUIBuilderSource, 2017);
    }
    // Recorded before any of the exits below, so elements left to their parent and included files
    // are counted as used too. For the generic tag the resolved type is recorded, not "component".
    RecordUsed(element);
    if (ParentOwnedElements().count(element) != 0)
        return;
    // Leaves before the clock starts: the elements of the included file are timed one by one under
    // their own types when they come through here.
    if (element == "xmlfile_component")
    {
        BuildXMLFileComponentNode(ioParent, inDepth, inNode);
        return;
    }
    auto start = std::chrono::steady_clock::now();
    const auto* titleAttribute = inNode.first_attribute("title");
    if (titleAttribute == nullptr)
        throw CException(element + ": Attribute (title) required not defined. Parent: " +
                             ioParent.getName().toStdString(),
                         kUIBuilderSource, 2069);
    // The title is resolved before it reaches the factory, so it may be written with constants.
    const std::string title =
        Resolve(std::string(titleAttribute->value(), titleAttribute->value_size()));
    // CreateComponent may clear this flag for a type whose child elements the builder must not
    // walk.
    bool buildChildren = true;
    std::unique_ptr<SmartComponent> created(CreateComponent(inNode, element, title, buildChildren));
    if (created == nullptr)
        throw CException("[XML] " + std::string(static_cast<size_t>(inDepth) * 4, ' ') + "(" +
                             std::to_string(inDepth) + ") Node not existing " + element +
                             " title = " + title,
                         "UIBuilder::BuildComponentNode", 2079);
    // The reference is taken before ownership moves on; the component stays alive in its parent,
    // so it can still be used below.
    SmartComponent& component = *created;
    // Attributes are applied here, before the children are built, because the children's
    // expressions need this component's width and height as PW and PH.
    AddComponent(ioParent, std::move(created), inNode);
    // One lookup per component: a map entry stays where it is while others come.
    int64_t& micros = mComponentMicros[element];
    // The total holds the component's own time, not that of its children: the clock is read before
    // the children and restarted after them. With 300 microseconds for creation, 2000 for children
    // and 50 for the final update, 350 are added.
    micros += MicrosSince(start);
    if (buildChildren && !BuildComponentsNode(inNode, component, inDepth + 1))
        throw CException("[XML] Error to build children of node " + element + " title = " + title,
                         "UIBuilder::BuildComponentNode", 2092);
    start = std::chrono::steady_clock::now();
    // Runs even when buildChildren was cleared, so a component can rely on this call once its part
    // of the tree is complete.
    component.UpdateAfterChildrenLoading();
    micros += MicrosSince(start);
}

// Attaches a finished object to its parent, reads its attributes and registers it by name. Used
// both for ordinary elements and for the extra component that wraps an included file.
void UIBuilder::AddComponent(SmartComponent& ioParent, std::unique_ptr<SmartComponent> inComponent,
                             const Node& inNode)
{
    // The component joins the visible tree first and gets its render context before its attributes
    // are read, so attribute handling can count on both.
    ioParent.addAndMakeVisible(inComponent.get());
    inComponent->SetupRenderContext();
    ResetLayoutConstants();
    SmartComponent::GetSmartComponentAttribute(&inNode, *inComponent, mShared);
    // Asked after the attributes are read, so a tooltip text set by them is seen. Components
    // without a text are not watched, nor is any component built while no text tooltip manager
    // exists.
    if (mTextTooltipManager != nullptr && !inComponent->GetTooltipText().empty())
        mTextTooltipManager->Watch(*inComponent);
    // From here the raw pointer is handed to the parent's child list, and the unique pointer no
    // longer deletes the component.
    SmartComponent* component = inComponent.release();
    ioParent.AddChild(component);
    std::string name = component->getName().toStdString();
    // Names are unique across the whole builder, not just within one parent: two components of the
    // same name in different branches make the build fail. The order list gets the name only after
    // the insertion succeeded, so it does not list a rejected duplicate.
    if (!mShared.mComponents.emplace(name, component).second)
        throw CException("Component " + name + " already found.", kUIBuilderSource, 1841);
    mShared.mComponentOrder.push_back(std::move(name));
}

// Builds the contents of another description file at this place in the tree. Constants, styles and
// templates are read before the components, which may refer to them.
void UIBuilder::BuildXMLFileComponentNode(SmartComponent& ioParent, int32_t inDepth,
                                          const Node& inNode)
{
    const std::string title = RequiredAttribute("title", inNode);
    if (HasChildElement(inNode))
        throw CException("XML File component " + title + " Should not have children",
                         "UIBuilder::BuildXMLFileComponentNode", 1870);
    CTiming timing("XML File component " + title, eLogInfo, "timing");
    const std::string fileName = RequiredAttribute("filename", inNode);
    // Slot 0 is the primary builder. The others add an empty component under the title and return
    // before the file is opened, so none of its constants or styles are read either.
    if (mShared.mSlotIndex != 0 && IsSkippedGeneratedFile(fileName))
    {
        ioParent.AddChild(new SmartComponent(title));
        return;
    }
    TLOG("gui", eLogInfo, "Read xmlfilecomponent " << fileName);
    ReadIncludedFile(
        inNode, "xmlfile_component",
        [&](const Node& inRoot)
        {
            // The flag is false because the builder's own constants are not to be set up again for
            // a component file.
            BuildConstantsAndMacrosNode(inRoot.first_node("constants"), false);
            const Node* styles = inRoot.first_node("predefined-styles");
            BuildPredefinedStylesNode(styles);
            // The file's own templates are local to it; one that shadows an outer id was
            // dropped, so the outer one stays.
            ComponentTemplates& templates = mShared.mTemplates;
            // The ids known before the file's own templates are read. They are sorted because
            // binary_search needs it: with A and B here and A, B and C afterwards, only C is found
            // to be new.
            std::vector<std::string> before = templates.Ids();
            std::sort(before.begin(), before.end());
            const auto dropOwnTemplates = [&]
            {
                for (const std::string& id : templates.Ids())
                    if (!std::binary_search(before.begin(), before.end(), id))
                        templates.Remove(id);
            };
            BuildTemplatesNode(inRoot.first_node("templates"));
            if (const Node* components = inRoot.first_node("components"))
            {
                // Any attribute on the "components" node asks for a component of its own, named
                // after the title, which then carries those attributes and parents the contents.
                // Without attributes the contents go straight into ioParent and no component bears
                // the title.
                if (components->first_attribute() != nullptr)
                {
                    auto holder = std::make_unique<SmartComponent>(title);
                    SmartComponent& intermediate = *holder;
                    AddComponent(ioParent, std::move(holder), *components);
                    BuildComponentsNode(*components, intermediate, inDepth);
                    // This wrapper does not pass through BuildComponentNode, so the call that
                    // closes a component has to be made here, after its children.
                    intermediate.UpdateAfterChildrenLoading();
                }
                else
                    BuildComponentsNode(*components, ioParent, inDepth);
            }
            // The styles are taken back only when the components that use them are built; removing
            // them earlier would leave those components without their styles.
            RemoveStyles(styles);
            if (const Node* actions = inRoot.first_node("actions"))
            {
                if (mShared.mSlotIndex != 0 && IsGeneratedBrowserFile(fileName))
                {
                    ioParent.AddChild(new SmartComponent(title));
                    return;
                }
                BuildActionsNode(*actions);
            }
            dropOwnTemplates();
        });
}

// A missing section is not an error. The callback lets the template reader pull in further files
// by name without knowing the builder.
void UIBuilder::BuildTemplatesNode(const Node* inNode)
{
    if (inNode == nullptr)
        return;
    BuildComponentTemplatesNode(*inNode, mShared, mShared.mTemplates,
                                [this](const std::string& inFileName)
                                { return LoadTemplateFile(inFileName); });
}

// Returns a node inside a document that the builder keeps in mTemplateDocuments. The pointer is
// good only as long as that list holds the document.
const UIBuilder::Node* UIBuilder::LoadTemplateFile(const std::string& inFileName)
{
    std::unique_ptr<XMLDocument> keep;
    const Node* templates = nullptr;
    ReadIncludedFileNamed(
        inFileName, "template-xml-file",
        [&](const Node& inRoot)
        {
            // Template files get the builder's own constants as well, even when they have no
            // "constants" section.
            BuildConstantsAndMacrosNode(inRoot.first_node("constants"), true);
            templates = inRoot.first_node("templates");
            if (templates == nullptr)
                throw CException("template-xml-file: No node templates found", kUIBuilderSource, __LINE__);
        },
        &keep);
    // Reached only if the read succeeded. The list holds pointers to documents, so its growth does
    // not move the documents or the returned node.
    mTemplateDocuments.push_back(std::move(keep));
    return templates;
}

// Brings the shared section back to its empty state so that a new build can start from it, also
// after one that stopped halfway.
void UIBuilder::ClearSharedComponents()
{
    // A manager that an earlier, failed build never inserted leaves the registry with it.
    if (mPendingMessageManager != nullptr)
    {
        const auto it = mShared.mComponents.find("Message Manager");
        // The entry goes only if it still points to the pending manager; an entry for another
        // object of that name is left alone. The name leaves the order list at the same time to
        // keep map and list in step.
        if (it != mShared.mComponents.end() && it->second == mPendingMessageManager.get())
        {
            mShared.mComponents.erase(it);
            auto& order = mShared.mComponentOrder;
            order.erase(std::remove(order.begin(), order.end(), "Message Manager"), order.end());
        }
    }
    // The managers stop listening to the components they watch before the manager goes.
    mTextTooltipManager.reset();
    mParamTooltipManager.reset();
    mPendingMessageManager.reset();
    mColorSelector.reset();
    // These are plain pointers to objects just destroyed, so they must not outlive this function.
    mShared.mMessageManager = nullptr;
    mShared.mParamTooltipManager = nullptr;
    mShared.mTextTooltipManager = nullptr;
    mMessageManagerParent.clear();
    mTextTooltipDeclared = false;
}

// Clearing comes first, even for a missing section, so nothing from the previous build remains. An
// element not handled here is offered to BuildCustomSharedComponent, and if that declines it too,
// the build fails.
bool UIBuilder::BuildSharedComponentsNode(const Node* inNode)
{
    ReportedTiming timing("UIBuilder::BuildSharedComponentsNode", eLogInfo, mTimingListener);
    ClearSharedComponents();
    if (inNode == nullptr)
        return true;
    IterateChildNodes(
        inNode, mShared,
        [&](Node& inChild)
        {
            const std::string element = XmlElementName(inChild);
            RecordUsed(element);
            if (element == "text_tooltip")
            {
                // The bubble view comes with the popups; until then tooltips show in the root.
                mTextTooltipDeclared = true;
                // MakeTextTooltips leaves this entry untouched when no maker is registered, so it
                // is emptied beforehand to agree with the null manager.
                mShared.mTextTooltipManager = nullptr;
                mTextTooltipManager = MakeTextTooltips(mRootComponent, mShared);
            }
            else if (element == "messagemanager")
            {
                if (mTextTooltipDeclared)
                    throw CException("Can't have both \"text_tooltip\" and \"messagemanager\".",
                                     kUIBuilderSource, __LINE__);
                std::unique_ptr<juce::Component> created =
                    CreateSharedComponent(*this, inChild, element, "Message Manager");
                // A null result and an object of another type both end as null here and share one
                // error. Ownership is released only after the check, so an object of the wrong
                // type is still deleted when the exception leaves.
                auto* manager = dynamic_cast<SmartComponent*>(created.get());
                if (manager == nullptr)
                    throw CException("sharedcomponent - Node not existing " + element, kUIBuilderSource,
                                     __LINE__);
                created.release();
                // Owned here until it is put into the tree; this function does not add it to any
                // parent, and only notes the name from the "parent" attribute.
                mPendingMessageManager.reset(manager);
                mShared.mMessageManager = manager;
                if (mRootComponent != nullptr)
                    manager->SetRenderContext(mRootComponent->GetRenderContext());
                // Must be asked before the assignment below, which creates the entry. Unlike
                // AddComponent, an existing entry is replaced rather than refused, and its name is
                // then not listed a second time.
                if (mShared.mComponents.count("Message Manager") == 0)
                    mShared.mComponentOrder.push_back("Message Manager");
                mShared.mComponents["Message Manager"] = manager;
                const auto* parent = inChild.first_attribute("parent");
                mMessageManagerParent =
                    parent != nullptr ? std::string(parent->value(), parent->value_size()) : "";
                const TooltipMakers& makers = GetTooltipMakers();
                // Both entries are emptied before the new managers are made, so a maker that is
                // not registered leaves null and not the old manager.
                mShared.mParamTooltipManager = nullptr;
                mShared.mTextTooltipManager = nullptr;
                mParamTooltipManager =
                    makers.mParam != nullptr ? makers.mParam(manager, mShared) : nullptr;
                // Replaces any earlier manager: with a message manager, text tooltips show in it
                // and no longer in the root.
                mTextTooltipManager = MakeTextTooltips(manager, mShared);
            }
            else if (element == "color_selector")
            {
                mColorSelector = CreateSharedComponent(*this, inChild, element, "Color Selector");
                if (mColorSelector == nullptr)
                    throw CException("sharedcomponent - Node not existing " + element, kUIBuilderSource,
                                     __LINE__);
            }
            else if (element == "predefined-style")
                DefineStyle(inChild);
            else if (element == "predef-xml-file")
                ReadStylesChild(inChild);
            else if (element == "template-xml-file")
                BuildTemplatesNode(LoadTemplateFile(RequiredAttribute("filename", inChild)));
            else if (element == "dialog_midi_assign")
                return;
            else if (element == "multi_sample_memory" || element == "swappable_sample_memory")
            {
                // A null result is accepted and simply adds nothing. mSampleMemories owns the
                // object while mShared gets a plain pointer, which has to be taken before the
                // move.
                if (std::unique_ptr<ISampleMemory> memory =
                        CreateSampleMemory(*this, inChild, element))
                {
                    mShared.mSampleMemories.push_back(memory.get());
                    mSampleMemories.push_back(std::move(memory));
                }
            }
            else if (!BuildCustomSharedComponent(inChild))
                throw CException("sharedcomponent - Node not existing " + element, kUIBuilderSource,
                                 __LINE__);
        },
        0);
    return true;
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
