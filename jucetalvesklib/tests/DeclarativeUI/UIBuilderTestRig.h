#pragma once
// A builder over the fake parameter controllers, and the fixture resources tree copied into a
// temporary folder that is the resources folder while the rig lives.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "basictools/resources/Resources.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "testsupport/src/TempDir.h"
#include "testsupport/widgets/FakeMidiAssignmentManager.h"
#include "testsupport/widgets/FakeTableControllerGenerator.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class TestUIBuilder : public UIBuilder
{
public:
    TestUIBuilder(::Talvesk::Test::FakeTableControllerGenerator& ioGenerator,
                  IMidiAssignmentManager& ioMidi, SmartComponent* inRoot, int32_t inSlot,
                  IPresetManager* inPresets = nullptr)
        : UIBuilder(inPresets, ioMidi, inRoot, inSlot), mGenerator(ioGenerator)
    {
    }
    IParameterController* CreateController(int32_t inParamId, SmartComponent* inComponent,
                                           IViewControlled* inView) override
    {
        return mGenerator.CreateController(inParamId, inComponent, inView);
    }
    void RebindController(IParameterController*, int32_t) override {}
    // Parameter names of the fake table resolve to their ids.
    int32_t GetParamId(const std::string& inComponent, const std::string& inParam,
                       bool& ioInternal) override
    {
        for (const auto& [id, param] : mGenerator.mParams)
            if (param.mName == inParam)
                return id;
        return UIBuilder::GetParamId(inComponent, inParam, ioInternal);
    }

private:
    ::Talvesk::Test::FakeTableControllerGenerator& mGenerator;
};

class UIBuilderRig
{
public:
    explicit UIBuilderRig(int32_t inSlot = 0, IPresetManager* inPresets = nullptr)
        : mDir("kv-uibuilder")
    {
        std::filesystem::copy(::Talvesk::Test::SourceDir() /
                                  "jucetalvesklib/tests/DeclarativeUI/fixtures/uibuilder",
                              mDir.Path(), std::filesystem::copy_options::recursive);
        mPreviousResources = Resources::GetInstance()->GetResourcesFolder();
        Resources::GetInstance()->SetResourcesFolder(mDir.Path().string());
        mRoot.setBounds(0, 0, 400, 300);
        mBuilder = std::make_unique<TestUIBuilder>(mGenerator, mMidi, &mRoot, inSlot, inPresets);
    }
    ~UIBuilderRig()
    {
        mBuilder.reset();
        mRoot.ClearChildren();
        if (!mPreviousResources.empty())
            Resources::GetInstance()->SetResourcesFolder(mPreviousResources);
    }

    std::string File(const std::string& inRelative) const
    {
        return (mDir.Path() / inRelative).string();
    }
    void Write(const std::string& inRelative, const std::string& inText) const
    {
        mDir.WriteFile(inRelative, inText);
    }
    // Writes a description and builds it.
    bool BuildText(const std::string& inText, const std::string& inName = "test_gui.xml")
    {
        Write(inName, inText);
        return mBuilder->BuildUI(File(inName), "", "", false, nullptr);
    }
    SmartComponent* Find(const std::string& inName) const
    {
        return mBuilder->FindComponentByName(inName);
    }
    // The last error up to the "(source:line)" that the exception text appends.
    std::string ErrorMessage() const
    {
        const std::string& text = mBuilder->GetLastError();
        const size_t open = text.rfind('(');
        return open == std::string::npos ? text : text.substr(0, open);
    }

    ::Talvesk::Test::TempDir mDir;
    std::string mPreviousResources;
    ::Talvesk::Test::FakeTableControllerGenerator mGenerator;
    ::Talvesk::Test::FakeMidiAssignmentManager mMidi;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<TestUIBuilder> mBuilder;
};

// A "components" section of the root's size around inChildren.
inline std::string Components(const std::string& inChildren)
{
    return "<components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" + inChildren + "</components>";
}

// A plain component of 10 by 10 with the given title (and further attributes).
inline std::string Box(const std::string& inTitle, const std::string& inMore = {},
                       const std::string& inElement = "smartcomponent")
{
    return "<" + inElement + " title=\"" + inTitle + "\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" " +
           inMore + "/>";
}

// A description of version 2 with the given sections inside the root.
inline std::string Description(const std::string& inSections)
{
    return "<rootnode syntax_version=\"2\">" + inSections + "</rootnode>";
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
