#pragma once
// The parameter-bound envelope editor with a loop: two more parameters name the loop's start
// point and its end (the sustain point), a third whether the loop is shown (two draggable pins
// and a filled region) or only the sustain point, circled. Inserting, removing and moving points
// keep the loop on the same points, and every path ends by holding the loop valid:
// start < end (<= with empty loops) and end <= n - 2 (n - 1 when the loop may end on the last
// point). An edit writes a corrected value back to its parameter; building the view or
// following the model only shows the corrected loop: it never edits (a preset or a host value
// stays as it was given).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/curves/BasicMultiPointEnvelopEditor.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class LooperPin : public UI::SmartComponent
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void OnPinPressed(int inIndex) = 0;
        virtual void OnPinReleased(int inIndex) = 0;
        virtual void OnPinDragged(int inIndex, juce::Point<int> inTopLeft) = 0;
    };
    LooperPin(const std::string& inName, Owner* inOwner, int inIndex);
    int GetIndex() const { return mIndex; }
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;

private:
    int mIndex = 0;
    Owner* mOwner = nullptr;
    juce::Point<int> mPressPosition;
};

struct LooperPinAttributes
{
    float mPinSize = 0.07f;
    juce::Colour mPinColour{0xFFFFFFFF};
    juce::Colour mLoopColour{0xFFFF0000};
    bool mSupportEmptyLoop = false;
    bool mLoopOnLastPoint = false;
    float mPinLineWidth = 1.77f;
};

class LoopableMultipointEnvelopEditor : public BasicMultiPointEnvelopEditor,
                                        public LooperPin::Owner,
                                        public LooperPinAttributes
{
public:
    LoopableMultipointEnvelopEditor(const std::string& inName,
                                    UI::IParameterControllerGenerator* inGenerator,
                                    const std::vector<int32_t>& inParamIds);
    ~LoopableMultipointEnvelopEditor() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    virtual void LoopEndChanged();
    virtual void SetLoopEnd(int inIndex, bool inWrite);
    void SetLoopDisplayed(bool inOn);

    void InitEditorFromXML(const std::vector<std::string>& inParamNames, const Node* inNode,
                           UI::SShared& ioShared) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    int InsertPoint(int inX, int inY, float inBendBefore, float inBendAfter,
                    bool inNotify) override;
    void RemovePoint(int inIndex, bool inNotify) override;
    void SetNbPoints(int inCount) override;
    void NotifyPointMoved(int inIndex) override;
    void OnPointDoubleClicked(DraggablePoint& ioPoint, int inIndex,
                              const juce::MouseEvent& inEvent) override;
    void SetStatus(int inStatus) override;
    void LayoutChildren() override;
    void DrawOverChildren(juce::Graphics& ioGraphics) override;

    void OnPinPressed(int inIndex) override;
    void OnPinReleased(int inIndex) override;
    void OnPinDragged(int inIndex, juce::Point<int> inTopLeft) override;

    int GetLoopStart() const { return mLoopStart; }
    int GetLoopEnd() const { return mLoopEnd; }
    bool IsLoopDisplayed() const { return mLoopDisplay; }
    LooperPin& GetPin(int inIndex) const { return *mPins[static_cast<size_t>(inIndex)]; }
    int GetLoopStartPosition() const { return mLoopStartPosition; }
    int GetSustainPosition() const { return mSustainPosition; }
    // The largest loop end and the least distance from the start.
    int MaxLoopEnd() const { return mLoopOnLastPoint ? mNbActivePoints - 1 : mNbActivePoints - 2; }
    int LoopGap() const { return mSupportEmptyLoop ? 0 : 1; }

private:
    float IndexValue(int inIndex) const;
    void WriteLoopStart();
    void WriteSustain();
    void PlaceStartPin();
    void PlaceEndPin();
    int PinSide() const;
    // Holds the loop valid and writes what it had to correct, unless refreshing.
    void EnforceLoop();

    // While the view follows the model: loop corrections are shown, not written.
    struct Refresh
    {
        explicit Refresh(LoopableMultipointEnvelopEditor& ioEditor) : mEditor(ioEditor)
        {
            ++mEditor.mRefreshing;
        }
        ~Refresh() { --mEditor.mRefreshing; }
        Refresh(const Refresh&) = delete;
        Refresh& operator=(const Refresh&) = delete;
        LoopableMultipointEnvelopEditor& mEditor;
    };

    std::array<std::unique_ptr<LooperPin>, 2> mPins;
    int mDraggedPin = -1;
    int mLoopStartPosition = -1;
    int mSustainPosition = -1;
    int mDisplayPosition = -1;
    int mLoopStart = 0;
    int mLoopEnd = 1;
    bool mLoopDisplay = false;
    int mRefreshing = 0;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
