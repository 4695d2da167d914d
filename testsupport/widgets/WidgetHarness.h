#pragma once
// One harness for widget tests: an XML snippet turned into a component by the UI builder's
// factory with its attributes read as the builder reads them, a probe that records what named
// signals emit, a pump for asynchronous updates and timers, and a PNG writer for pictures a
// developer looks at. Header-only: it needs the UI library, which the shared support library
// does not link.
#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "testsupport/MessagePump.h"
#include "testsupport/widgets/FakeMidiAssignmentManager.h"

namespace Talvesk::Test
{
namespace UI = JuceTalveskLib::DeclarativeUI;

// A parsed snippet; the text lives as long as the nodes.
class XmlSnippet
{
public:
    explicit XmlSnippet(std::string inText) : mText(std::move(inText))
    {
        mText.push_back('\0');
        mDocument.parse<0>(mText.data());
    }
    const rapidxml::xml_node<char>* Root() const { return mDocument.first_node(); }

private:
    std::string mText;
    rapidxml::xml_document<char> mDocument;
};

// The builder whose factory the harness creates components with: an element of the widget
// table gets the class its registered creator makes, and an element that names no widget (the
// tests' stand-in elements) a plain component. No widget gets a parameter controller.
class HarnessBuilder : public UI::UIBuilder
{
public:
    HarnessBuilder() : UIBuilder(nullptr, Midi(), nullptr, 0) {}

    UI::IParameterController* CreateController(int32_t, UI::SmartComponent*,
                                               UI::IViewControlled*) override
    {
        return nullptr;
    }
    void RebindController(UI::IParameterController*, int32_t) override {}
    UI::SmartComponent* CreateUnknownComponent(const Node&, const std::string& inTitle,
                                               bool&) override
    {
        return new UI::SmartComponent(inTitle);
    }
    UI::SmartComponent* CreateProductComponent(const Node&, const std::string& inTitle) override
    {
        return new UI::SmartComponent(inTitle);
    }

private:
    static FakeMidiAssignmentManager& Midi()
    {
        static FakeMidiAssignmentManager sMidi;
        return sMidi;
    }
};

// Builds one component from its element as the UI builder does: made by the builder's factory,
// attached to the parent in the toolkit, attributes read with inShared, then recorded by the
// parent (which owns it from then on). Its children are not built.
inline UI::SmartComponent& BuildChild(UI::SmartComponent& ioParent,
                                      const rapidxml::xml_node<char>* inNode, UI::SShared& ioShared)
{
    const auto* title = inNode->first_attribute("title");
    const std::string name =
        title != nullptr ? std::string(title->value()) : std::string(inNode->name());
    HarnessBuilder builder;
    bool buildChildren = true;
    std::unique_ptr<UI::SmartComponent> child(
        builder.CreateComponent(*inNode, inNode->name(), name, buildChildren));
    if (child == nullptr)
        throw CException(std::string("Node not existing ") + inNode->name() + " title = " + name,
                         "Talvesk::Test::BuildChild", __LINE__);
    ioParent.addAndMakeVisible(child.get());
    UI::SmartComponent::GetSmartComponentAttribute(inNode, *child, ioShared);
    UI::SmartComponent* raw = child.release();
    ioParent.AddChild(raw);
    return *raw;
}

// Records every emission of the named signals of one owner as "Name" or "Name(args)".
class SignalProbe
{
public:
    template <typename Sig> bool Watch(UI::Signals& ioOwner, const std::string& inName)
    {
        UI::SignalSlotEntry entry;
        if (!ioOwner.GetSignal(inName, entry) || entry.mType != UI::kKindOf<Sig>)
            return false;
        auto* signal = boost::any_cast<UI::Signal<Sig>*>(entry.mValue);
        mConnections.push_back(signal->connect(Recorder<Sig>{this, inName}));
        return true;
    }
    const std::vector<std::string>& Events() const { return mEvents; }
    void Clear() { mEvents.clear(); }
    ~SignalProbe()
    {
        for (auto& connection : mConnections)
            connection.disconnect();
    }

private:
    template <typename Sig> struct Recorder;
    template <typename... A> struct Recorder<void(A...)>
    {
        SignalProbe* mProbe;
        std::string mName;
        void operator()(A... inArgs) const
        {
            std::ostringstream text;
            text << mName;
            if constexpr (sizeof...(A) > 0)
            {
                text << "(";
                const char* separator = "";
                ((text << separator << inArgs, separator = ","), ...);
                text << ")";
            }
            mProbe->mEvents.push_back(text.str());
        }
    };
    std::vector<std::string> mEvents;
    std::vector<boost::signals2::connection> mConnections;
};

// Writes a picture to look at; false when the file cannot be written.
inline bool WritePng(const juce::Image& inImage, const std::filesystem::path& inPath)
{
    juce::File file(juce::String(inPath.string()));
    file.deleteFile();
    juce::FileOutputStream stream(file);
    if (!stream.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream(inImage, stream);
}

// Writes a picture to "pictures/<name>" below the test program's working folder (its build
// folder).
inline bool WritePicture(const juce::Image& inImage, const std::string& inName)
{
    const juce::File file =
        juce::File::getCurrentWorkingDirectory().getChildFile("pictures").getChildFile(inName);
    file.getParentDirectory().createDirectory();
    return WritePng(inImage, file.getFullPathName().toStdString());
}
} // namespace Talvesk::Test
