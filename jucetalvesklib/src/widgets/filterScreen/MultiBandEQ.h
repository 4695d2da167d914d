/*
 * Keeps the state of an equaliser display and ties its bands, its draggable points and the
 * parameter system together. A band holds frequency, gain, Q and an active flag plus a magnitude
 * list for the display's columns, and reports to its owner through Band::Owner. The display
 * implements that interface and stores the combined response. Mouse input arrives the other way,
 * from the points through DraggablePoint::Owner, with SetFrequencyAndGain and ChangeQ as a band's
 * entries for new values. A band needs its column frequencies before its magnitudes can fit the
 * display.
 */
#pragma once
// The multiband equaliser display: the summed response of peak and shelf bands over a
// logarithmic axis, one draggable point per band (drag: frequency and gain; right drag or wheel:
// Q; double click: gain back to 0 dB). A band is a parameter binding without a component of its
// own. Drawn by the toolkit on the message thread.
#include <array>
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "basictools/math/mapping/ValueMapping.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/curves/DraggablePoint.h"
#include "jucetalvesklib/src/widgets/filterScreen/MultiBandMath.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
// A forward declaration is enough here, because Create takes the request by reference.
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
class Band : public UI::IViewControlled
{
public:
    // Lets a band report changes without knowing the display class, which is declared further down
    // and implements this interface.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void OnBandChanged(Band& inBand, size_t inIndex) = 0;
    };
    // The values index mRoleIds directly, so a new role also needs a larger array there.
    enum Role : size_t
    {
        kFreq = 0,
        kGain = 1,
        kQ = 2,
        kActive = 3,
        kFreqControl = 4,
    };

    // Throws CException for more than five parameters or without "Freq" or "Gain".
    Band(int32_t inType, Owner* inOwner, size_t inIndex, UI::IParameterControllerGenerator* inGenerator,
         const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles,
         bool inDefaultFrequency, bool inDefaultGain, bool inDefaultQ);

    void UpdateViewFromModel(int32_t inParamId) override;
    void SetFrequencyAndGain(float inFrequency, float inGain);
    void ChangeQ(float inDelta);
    void ComputeMagnitudes(bool inNotify);
    // Copies the list and does nothing else: mMagnitudes still belongs to the old columns until
    // ComputeMagnitudes runs.
    void SetColumnFrequencies(const std::vector<float>& inFrequencies) { mColumns = inFrequencies; }

    int32_t GetType() const { return mType; }
    size_t GetIndex() const { return mIndex; }
    float GetFrequency() const { return mFrequency; }
    float GetGain() const { return mGain; }
    float GetQ() const { return mQ; }
    bool IsActive() const { return mActive; }
    // Gives -1 while the role has no parameter. The index is not range-checked, so pass a Role
    // value.
    int32_t RoleId(Role inRole) const { return mRoleIds[inRole]; }
    const MappingTools::ValueMapping& GetFrequencyMapping() const { return mFrequencyMapping; }
    const MappingTools::ValueMapping& GetGainMapping() const { return mGainMapping; }
    const MappingTools::ValueMapping& GetQMapping() const { return mQMapping; }
    const std::vector<float>& GetMagnitudes() const { return mMagnitudes; }

private:
    UI::IParameterController* Controller(Role inRole) const;

    // Not owned; the owner has to outlive the band.
    Owner* mOwner = nullptr;
    int32_t mType = 0;
    size_t mIndex = 0;
    MappingTools::ValueMapping mFrequencyMapping;
    // Starts above zero because MultiBandMath::BandMagnitude divides by the band frequency.
    float mFrequency = 1.0f;
    MappingTools::ValueMapping mGainMapping;
    float mGain = 0.0f;
    MappingTools::ValueMapping mQMapping;
    // Also a divisor in BandMagnitude, in squared form, hence the non-zero start.
    float mQ = 0.7f;
    bool mActive = true;
    // One parameter id per Role value, with -1 for a role that is not bound.
    std::array<int32_t, 5> mRoleIds{-1, -1, -1, -1, -1};
    std::vector<float> mColumns;
    std::vector<float> mMagnitudes;
};

// Owns the bands and is at the same time the listener of bands and points, so it must stay at a
// fixed address while they hold a pointer to it.
class MultiBandEQ : public UI::SmartComponent,
                    public UI::IViewControlledWithParamList,
                    public DraggablePoint::Owner,
                    public Band::Owner
{
public:
    enum Role : size_t
    {
        kEditedBand = 0,
        kScale = 1,
    };
    static const std::vector<std::string>& Roles();
    // "multibandeq" with its "band" children. Throws CException.
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);
    static void CreateBands(MultiBandEQ& ioDisplay, const Node& inNode, const std::string& inName,
                            UI::SShared& ioShared);

    MultiBandEQ(const std::string& inName, UI::ParamRoleDescription&& inParams);
    ~MultiBandEQ() override;

    // Takes over ownership; the band then lives as long as the display keeps it in mBands.
    void AddBand(std::unique_ptr<Band> inBand);
    void LayoutChildren() override;
    void Draw(juce::Graphics& ioGraphics) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void OnBandChanged(Band& inBand, size_t inIndex) override;
    void OnPointPressed(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override;
    void OnPointDragged(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override;
    void OnPointDoubleClicked(DraggablePoint& ioPoint, int inIndex, const juce::MouseEvent& inEvent) override;
    void OnPointWheel(DraggablePoint& ioPoint, int inIndex, const juce::MouseEvent& inEvent,
                      const juce::MouseWheelDetails& inWheel) override;

    void ComputeResponse();
    void UpdatePoint(size_t inIndex);
    void UpdateSelectedPoint();
    int32_t RoleId(size_t inRole) const;

    size_t GetBandCount() const { return mBands.size(); }
    // Throws std::out_of_range for a bad index, as GetPoint does. The reference is mutable
    // although the method is const, since constness does not pass through the stored pointer.
    Band& GetBand(size_t inIndex) const { return *mBands.at(inIndex); }
    DraggablePoint& GetPoint(size_t inIndex) const { return *mPoints.at(inIndex); }
    const std::vector<float>& GetResponse() const { return mResponse; }
    const MultiBandMath::Columns& GetColumns() const { return mColumns; }
    juce::uint32 GetFillColour() const { return mFillColour; }
    juce::uint32 GetGridColour() const { return mGridColour; }
    float GetLineThickness() const { return mLineThickness; }
    float GetFillAlphaAmount() const { return mFillAlphaAmount; }

private:
    // A hexadecimal ARGB slot argument; none (logged) for text that is not one.
    std::optional<juce::uint32> ParseSlotColour(const std::string& inSlot, const std::string& inText) const;

    // Plain pointers: clearing this list deletes no point, in contrast to mBands.
    std::vector<DraggablePoint*> mPoints;
    std::vector<std::unique_ptr<Band>> mBands;
    MultiBandMath::Columns mColumns;
    std::vector<float> mResponse;
    MappingTools::ValueMapping mGainAxis;
    // Opaque black; the top byte is alpha.
    juce::uint32 mGridColour = 0xFF000000u;
    // White with alpha 0, so fully transparent unless another colour is set.
    juce::uint32 mFillColour = 0x00FFFFFFu;
    float mLineThickness = 2.0f;
    float mFillAlphaAmount = 0.4f;
    float mLastRightDragY = 0.0f;
};
// Registers "multibandeq" with the widget factory.
bool RegisterMultiBandEQWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
