#pragma once
// The preset result list's way to the preset browser controller and its model (neither owned).
namespace Talvesk::JuceTalveskLib
{
class PresetBrowserController;
class PresetBrowserModel;

class PresetsResultListController
{
public:
    PresetsResultListController(PresetBrowserController* inController, PresetBrowserModel* inModel)
        : mController(inController), mModel(inModel)
    {
    }
    virtual ~PresetsResultListController() = default;
    virtual PresetBrowserModel* GetModel() const { return mModel; }
    PresetBrowserController* GetBrowserController() const { return mController; }

private:
    PresetBrowserController* mController;
    PresetBrowserModel* mModel;
};
} // namespace Talvesk::JuceTalveskLib
