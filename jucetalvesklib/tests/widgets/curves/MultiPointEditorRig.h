#pragma once
// A multi-point envelope editor bound to parameters named by position, shown inside a parent;
// shared by the tests of the editors built on it.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/tests/DeclarativeUI/UIBuilderTestRig.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
// X and Y of each of inPoints points in turn, the bends between them, then inRoles.
inline std::vector<std::string> MultiPointParamNames(int inPoints, const std::vector<std::string>& inRoles)
{
    std::vector<std::string> names;
    for (int i = 1; i <= inPoints; ++i)
    {
        names.push_back("X" + std::to_string(i));
        names.push_back("Y" + std::to_string(i));
    }
    for (int j = 1; j < inPoints; ++j)
        names.push_back("B" + std::to_string(j));
    names.insert(names.end(), inRoles.begin(), inRoles.end());
    return names;
}

// Parameter i is named mNames[i] and created with its value in mValues, if it has one.
template <typename EditorT> class MultiPointEditorRig
{
public:
    MultiPointEditorRig(std::vector<std::string> inNames, std::map<std::string, float> inValues,
                        const std::string& inElement)
        : mNames(std::move(inNames)), mValues(std::move(inValues)), mSnippet(inElement)
    {
        mGenerator.mOnCreate = [this](::Talvesk::Test::FakeParameterController& ioController)
        {
            const std::string& name = mNames[static_cast<size_t>(ioController.mParamId)];
            ioController.mName = name;
            if (const auto it = mValues.find(name); it != mValues.end())
                ioController.mValue = it->second;
        };
    }
    ~MultiPointEditorRig()
    {
        if (mEditor != nullptr && mEditor->getParentComponent() != nullptr)
            mParent.removeChildComponent(mEditor.get());
    }
    MultiPointEditorRig(const MultiPointEditorRig&) = delete;
    MultiPointEditorRig& operator=(const MultiPointEditorRig&) = delete;

    // The editor, bound to every parameter.
    void MakeEditor(const std::string& inName)
    {
        std::vector<int32_t> ids;
        for (size_t i = 0; i < mNames.size(); ++i)
            ids.push_back(static_cast<int32_t>(i));
        mEditor = std::make_unique<EditorT>(inName, &mGenerator, ids);
    }
    void Init()
    {
        mEditor->InitEditorFromXML(mEditor->GetBoundParamNames(), mSnippet.Root(), mBuilder.mBuilder->GetShared());
    }
    // Reads the element, then shows the editor at the size given; the calls made so far are dropped.
    EditorT& Load(int inWidth, int inHeight)
    {
        Init();
        mParent.setSize(inWidth, inHeight);
        mParent.addAndMakeVisible(mEditor.get());
        mEditor->setSize(inWidth, inHeight);
        mEditor->UpdateAfterChildrenLoading();
        mGenerator.mCalls.clear();
        return *mEditor;
    }
    ::Talvesk::Test::FakeParameterController& Param(const std::string& inName)
    {
        for (::Talvesk::Test::FakeParameterController* controller : mGenerator.mMade)
            if (controller->mName == inName)
                return *controller;
        throw std::runtime_error("no parameter " + inName);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    std::vector<std::string> mNames;
    std::map<std::string, float> mValues;
    ::Talvesk::Test::XmlSnippet mSnippet;
    DeclarativeUI::UIBuilderRig mBuilder;
    ::Talvesk::Test::FakeControllerGenerator mGenerator;
    juce::Component mParent;
    std::unique_ptr<EditorT> mEditor;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
