#pragma once
// The time ruler in bars, beats and subdivisions: a fixed resolution (SyncedTimeRuler), one taken
// from a discrete parameter (SyncedTimeRulerControlled), or the musical and the plain time scale
// switched by a parameter (SyncableTimeRuler). All three come from "syncedtimeruler".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/widgets/SyncedRulerScale.h"
#include "jucetalvesklib/src/widgets/TimeRuler.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class SyncedTimeRuler : public TimeRuler
{
public:
    SyncedTimeRuler(const std::string& inName, int32_t inRulerHeight, float inDefaultZoom, int32_t inResolution,
                    int32_t inLength);
    ~SyncedTimeRuler() override;

    // "syncedtimeruler". Throws CException for a missing height, length or resolution.
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;
    void InitFromXML(const Node* inNode, const Node* inStyleNode, DeclarativeUI::SShared& ioShared) override;

    int32_t GetResolution() const { return mResolution; }
    int32_t GetLength() const { return mLength; }
    const SyncedRulerScale::Levels& GetLabelLevels() const { return mLabelLevels; }
    const SyncedRulerScale::Levels& GetTickLevels() const { return mTickLevels; }

protected:
    void ComputeLevels();
    void DrawMusicalScale(juce::Graphics& ioGraphics);

    int32_t mResolution = 0;
    int32_t mLength = 0;
    SyncedRulerScale::Levels mLabelLevels{};
    SyncedRulerScale::Levels mTickLevels{};
};

class SyncedTimeRulerControlled : public SyncedTimeRuler, public DeclarativeUI::IViewControlled
{
public:
    SyncedTimeRulerControlled(const std::string& inName, int32_t inRulerHeight, float inDefaultZoom, int32_t inLength,
                              DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId);
    // The resolution from the parameter's item index, the tick count from the length.
    void UpdateViewFromModel(int32_t inParamId) override;
};

class SyncableTimeRuler : public SyncedTimeRuler, public DeclarativeUI::IViewControlled
{
public:
    SyncableTimeRuler(const std::string& inName, int32_t inRulerHeight, float inDefaultZoom, int32_t inResolution,
                      int32_t inLength, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                      const std::vector<int32_t>& inIds);
    // Only the first parameter counts: musical unless its item index is 0.
    void UpdateViewFromModel(int32_t inParamId) override;
    void Draw(juce::Graphics& ioGraphics) override;
    bool IsSynced() const { return mSynced; }

private:
    std::vector<int32_t> mSyncParamIds;
    bool mSynced = false;
};

bool RegisterSyncedTimeRulerCreator();
} // namespace Talvesk::JuceTalveskLib::Widgets
